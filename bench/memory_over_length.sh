#!/usr/bin/env bash
# quorvex's peak memory against the source's length: a 10-minute and a 2-hour 176x144 RealMedia
# source (RealVideo 1 at 25 fps + AC-3 stereo at 44100 Hz) encoded with each encoder line given,
# with the very options the program uses. Prints the peak RSS of each run in MiB, and the growth
# from the 10-minute source to the 2-hour one per hour of source.
# The sources take about a minute and a half to make and 400 MB together; they are kept between runs
# in the bench's own folder (ZANDREL_BENCH_CACHE, by default ~/.cache/zandrel/bench), never in the
# clone. A 2-hour encode takes about ten minutes a line on an idle machine.
# Usage: bash bench/memory_over_length.sh [FORMAT...]   (default: 0 (MP4) and 2 (DivX); 0 to 7,
# 1 standing for the two-step formats' intermediate)
set -euo pipefail
cd "$(dirname "$0")/.."

formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(0 2)
program=build/program
[ -x "$program/quorvex.dll" ] && [ -x build/bench/encoder_command ] ||
  { echo "build first: cmake --build build --target quorvex encoder_command" >&2; exit 1; }
cache=${ZANDREL_BENCH_CACHE:-$HOME/.cache/zandrel/bench}
mkdir -p "$cache"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source of that many minutes, made once.
source_of() {
  local minutes=$1 path="$cache/rv10-176x144-$1min.rm"
  if [ ! -s "$path" ]; then
    echo "Making a $minutes-minute 176x144 RealMedia source ..." >&2
    ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=176x144:rate=25:duration=$((minutes * 60))" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$((minutes * 60))" -ac 2 \
      -c:v rv10 -c:a ac3 -f rm "$path.part"
    mv "$path.part" "$path"
  fi
  echo "$path"
}

# The encoder's output names, whose endings choose the container where the line names none.
declare -A outputs=([0]=out.mp4 [1]=intermediate.avi [2]=out-divx.avi [3]=out-xvid.avi
  [4]=out-h264.avi [5]=out.wmv [6]=out-xbox.wmv [7]=out.flv)

# The peak RSS in MiB of the format's encode of the source.
peak_mib() {
  local format=$1 source=$2 figures="$work/figures" output="$work/${outputs[$1]}"
  mapfile -t arguments < <(build/bench/encoder_command "$format" "$source" "$output")
  /usr/bin/time -f '%M' -o "$figures" "$program/quorvex.dll" "${arguments[@]}" >/dev/null 2>&1 ||
    { echo "failed: format $format on $source" >&2; return 1; }
  rm -f "$output"
  awk '{ printf "%.1f", $1 / 1024 }' "$figures"
}

short=$(source_of 10)
long=$(source_of 120)
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %12s %12s %16s\n' format "10 min MiB" "2 h MiB" "MiB per hour"
for format in "${formats[@]}"; do
  a=$(peak_mib "$format" "$short")
  b=$(peak_mib "$format" "$long")
  printf '%-8s %12s %12s %16s\n' "$format" "$a" "$b" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.1f", (b - a) / (110 / 60) }')"
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
