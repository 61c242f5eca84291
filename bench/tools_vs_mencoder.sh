#!/usr/bin/env bash
# Encoder speed against Debian's own MEncoder, and the program's own overhead per job.
#
# Makes a 60-second 640x360 RealMedia clip, encodes it with quorvex and with the real mencoder,
# side by side and with the very options the program uses, for every format that MEncoder can
# still make (2, 3, 5, 6 and the two-step intermediate), and prints the wall-time ratios
# quorvex/MEncoder (the goal is 0.8 or less; the quickest of three turns each), the output sizes
# and what ffprobe finds in both. Then times whole jobs against their tools run directly.
# Usage: bash bench/tools_vs_mencoder.sh   (on Debian, as root or with sudo)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
source scripts/apt-packages.sh
install_missing_packages mencoder
bash scripts/build.sh >/dev/null

program=build/program
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/clip.rmvb"
echo "Making a 60 s 640x360 RealMedia clip (RealVideo 2 + AC-3) ..."
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=640x360:rate=25:duration=60 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -ac 2 \
  -c:v rv20 -b:v 1000k -c:a ac3 -f rm "$clip"

seconds_of() {  # runs the command with its output dropped and prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}

smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }

streams_of() {  # codec, size or rate and channels, and frame rate of each stream, one line
  ffprobe -v error -show_entries stream=codec_name,codec_tag_string,width,height,r_frame_rate,sample_rate,channels \
    -of csv=p=0 "$1" | sed 's/,0\/0$//' | paste -sd ' '
}

printf '\n%-26s %9s %9s %6s %10s %10s\n' "format" "quorvex" "mencoder" "ratio" "q size" "m size"
declare -A names=([2]="2 DivX" [3]="3 Xvid" [5]="5 WMV" [6]="6 WMV (Xbox 360)" [1]="1,8-11 intermediate")
declare -A targets=([2]=divx.avi [3]=xvid.avi [5]=wmv.wmv [6]=xbox.wmv [1]=intermediate.mp4)
details=()
for format in 2 3 5 6 1; do
  mapfile -t q_args < <(build/bench/encoder_command "$format" "$clip" "$work/q-${targets[$format]}")
  mapfile -t m_args < <(build/bench/encoder_command "$format" "$clip" "$work/m-${targets[$format]}")
  # The quickest of three turns each, taken in turn, so that other work on the machine weighs less.
  q_time=99999
  m_time=99999
  for _ in 1 2 3; do
    q_time=$(smaller "$q_time" "$(seconds_of "$program/quorvex.dll" "${q_args[@]}")")
    # In the work folder, where MEncoder leaves the log of its Xvid pass.
    m_time=$(smaller "$m_time" "$(seconds_of env -C "$work" mencoder "${m_args[@]}")")
  done
  ratio=$(awk -v q="$q_time" -v m="$m_time" 'BEGIN { printf "%.2f", q / m }')
  printf '%-26s %8ss %8ss %6s %10s %10s\n' "${names[$format]}" "$q_time" "$m_time" "$ratio" \
    "$(stat -c %s "$work/q-${targets[$format]}")" "$(stat -c %s "$work/m-${targets[$format]}")"
  details+=("${names[$format]}: quorvex $(streams_of "$work/q-${targets[$format]}")")
  details+=("${names[$format]}: mencoder $(streams_of "$work/m-${targets[$format]}")")
done
printf '\nStreams (codec, tag, size or rate and channels, frame rate):\n'
printf '  %s\n' "${details[@]}"

printf '\nThe program'"'"'s own overhead (a job driven by the 100 ms timer, minus its tools run directly):\n'
for format in 2 9; do
  build/bench/job_overhead "$program" "$clip" "$format" "$work/overhead-$format"
done
