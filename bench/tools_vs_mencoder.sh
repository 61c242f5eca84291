#!/usr/bin/env bash
# The encoder against Debian's own MEncoder, and whole conversions against the same steps run with
# MEncoder and with the ffmpeg program in the encoder's place.
#
# Makes a 60-second 640x360 RealMedia clip (RealVideo 2 + AC-3) and, for every encoder line of
# the program that MEncoder can still make (formats 2, 3, 5, 6 and the two-step intermediate):
#  - encodes it with quorvex and with the real mencoder, with the very options the program uses,
#    the quickest of three turns each, and prints the wall-time ratio quorvex/MEncoder (the goal:
#    0.6 or less on two cores);
#  - times quorvex held to one core (taskset) against two, to show how its threads spread;
#  - tells whether both outputs are equal in kind: the same streams (codec, tag, size or rate
#    and channels, frame rate) and the same length within one frame.
# Then whole jobs (format 2, one step; format 9, two steps) against their steps run directly
# with quorvex, with MEncoder and with ffmpeg: the program's own cost per step (the goal: 0.1 s
# or less). The machine's load is printed before and after: other work makes timings noisy, and
# when run as root the timed runs take a real-time priority to weigh it less.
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
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg) (on $(nproc) cores)"

# On a machine shared with other work, the timed runs take a real-time round-robin priority
# (as root), so that the other work weighs less; every encoder alike.
timed=()
if [ "$(id -u)" -eq 0 ] && chrt -r 10 true 2>/dev/null; then
  timed=(chrt -r 10)
  echo "Timed runs at real-time priority (chrt -r 10)."
fi

seconds_of() {  # runs the command with its output dropped and prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "${timed[@]}" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}

smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# One line a stream: codec, type, tag, width and height or rate and channels, frame rate, frames.
streams_of() {
  ffprobe -v error -count_packets -show_entries \
    stream=codec_type,codec_name,codec_tag_string,width,height,sample_rate,channels,r_frame_rate,nb_read_packets \
    -of csv=p=0 "$1"
}

# "same" when both files have the same streams and their first (the video, else the audio)
# differs by one frame at most; else what differs.
kind_check() {
  local ours theirs
  ours=$(streams_of "$1")
  theirs=$(streams_of "$2")
  if [ "$(sed 's/,[0-9]*$//' <<<"$ours")" != "$(sed 's/,[0-9]*$//' <<<"$theirs")" ]; then
    echo "different streams"
    return
  fi
  awk -v a="${ours%%$'\n'*}" -v b="${theirs%%$'\n'*}" 'BEGIN {
    sub(/.*,/, "", a); sub(/.*,/, "", b); d = a - b; if (d < 0) d = -d
    if (d <= 1) print "same"; else printf "frames %d vs %d\n", a, b }'
}

printf '\n%-24s %8s %8s %6s %9s %9s %6s  %s\n' "format" "quorvex" "mencoder" "ratio" \
  "1 core" "2 cores" "1/2" "equal in kind"
declare -A names=([2]="2 DivX" [3]="3 Xvid" [5]="5 WMV" [6]="6 WMV (Xbox 360)" [1]="1,8-11 intermediate")
declare -A targets=([2]=divx.avi [3]=xvid.avi [5]=wmv.wmv [6]=xbox.wmv [1]=intermediate.mp4)
details=()
for format in 2 3 5 6 1; do
  mapfile -t q_args < <(build/bench/encoder_command "$format" "$clip" "$work/q-${targets[$format]}")
  mapfile -t m_args < <(build/bench/encoder_command "$format" "$clip" "$work/m-${targets[$format]}")
  # The quickest of three turns each, taken in turn, so that other work on the machine weighs less.
  q_time=99999
  m_time=99999
  one_core=99999
  two_cores=99999
  for _ in 1 2 3; do
    q_time=$(smaller "$q_time" "$(seconds_of "$program/quorvex.dll" "${q_args[@]}")")
    # In the work folder, where MEncoder leaves the log of its Xvid pass.
    m_time=$(smaller "$m_time" "$(seconds_of env -C "$work" mencoder "${m_args[@]}")")
    one_core=$(smaller "$one_core" "$(seconds_of taskset -c 0 "$program/quorvex.dll" "${q_args[@]}")")
    two_cores=$(smaller "$two_cores" "$(seconds_of taskset -c 0,1 "$program/quorvex.dll" "${q_args[@]}")")
  done
  printf '%-24s %7ss %7ss %6s %8ss %8ss %6s  %s\n' "${names[$format]}" "$q_time" "$m_time" \
    "$(ratio "$q_time" "$m_time")" "$one_core" "$two_cores" "$(ratio "$one_core" "$two_cores")" \
    "$(kind_check "$work/q-${targets[$format]}" "$work/m-${targets[$format]}")"
  details+=("${names[$format]}: quorvex  $(streams_of "$work/q-${targets[$format]}" | paste -sd' ')")
  details+=("${names[$format]}: mencoder $(streams_of "$work/m-${targets[$format]}" | paste -sd' ')")
done
printf '\nStreams (codec, type, tag, size or rate and channels, frame rate, frames):\n'
printf '  %s\n' "${details[@]}"

printf '\nWhole jobs, driven by the 100 ms timer, against their steps run directly:\n'
for format in 2 9; do
  "${timed[@]}" build/bench/job_overhead "$program" "$clip" "$format" "$work/job-$format" \
    "$(command -v mencoder)" "$(command -v ffmpeg)"
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
