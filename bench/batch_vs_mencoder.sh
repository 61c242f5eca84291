#!/usr/bin/env bash
# Whole batches: 2 x cores copies of the bench clip converted by `zandrel-convert -j cores`, for
# each of the twelve formats, against the same steps run with MEncoder and the ffmpeg program,
# `cores` files at a time (xargs -P): the probe with ffmpeg, the encoder's step with MEncoder
# where it can still take the program's line (else with ffmpeg, on the arguments that make the
# same file), the two-step formats' transcode with ffmpeg on the arguments that kestrune gives
# it. Five turns of each side, taken in turn. For each format: the median wall time, CPU time of
# all the processes (user + system) and peak memory of the largest, and the median of the turns'
# ratios ours/theirs, each turn against the other side's turn beside it, so that a machine whose
# speed drifts weighs less (the goal: wall 0.9 or less). The machine's load (1-minute average)
# is printed beside each format: other work makes timings noisy.
# Usage: bash bench/batch_vs_mencoder.sh [FORMAT...]   (default: all twelve; on Debian, as root
# or with sudo)
source "$(dirname "$0")/bench_setup.sh"
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(0 1 2 3 4 5 6 7 8 9 10 11)
files=$((2 * cores))
mkdir -p "$work/sources"
for i in $(seq "$files"); do ln "$clip" "$work/sources/clip-$i.rmvb"; done
echo "Load before: $(load_now)"
echo "$files copies of the clip, $cores at a time."

# The steps of one file of a format, by MEncoder and ffmpeg, in a folder of the file's own.
# MEncoder cannot take the lines of formats 0 (FAAC), 4 (x264's old options) and 7 (lavc's old
# options); ffmpeg makes those.
their_steps() {
  local format=$1 source=$2 folder
  folder="$work/theirs/$(basename "$source" .rmvb)"
  mkdir -p "$folder"
  # The probe, which has no output to write; the program encodes at the bitrate it reads.
  local bitrate
  bitrate=$(ffmpeg -nostdin -i "$source" 2>&1 | sed -n 's/.*, bitrate: \([0-9]*\) kb\/s.*/\1/p' || true)
  local suffixes=(.mp4 .mpg .avi .avi .avi .wmv .wmv .flv .mp4 .mov .3gp .mp3)  # by format
  local output="$folder/output${suffixes[$format]}" encoded="$folder/encoded.mp4" line
  case $format in 1 | 8 | 9 | 10 | 11) ;; *) encoded=$output ;; esac
  mapfile -t line < <(build/bench/encoder_command "$format" "$source" "$encoded" $bitrate)
  case $format in
    0 | 4 | 7)
      mapfile -t line < <(build/bench/ffmpeg_command "${line[@]}")
      ffmpeg "${line[@]}" ;;
    *) (cd "$folder" && mencoder "${line[@]}") ;;
  esac
  case $format in
    1 | 8 | 9 | 10 | 11)
      mapfile -t line < <(build/bench/transcode_command "$format" "$encoded" "$output" $bitrate)
      ffmpeg "${line[@]}" ;;
  esac
}
export -f their_steps
export work

format_names=(mp4 mpeg1 divx xvid h264 wmv xbox flv psp mov 3gp mp3)
outputs_in() { find "$1" -type f -name "${2:-*}" | wc -l; }

printf '\n%-12s %5s  %17s %5s  %17s %5s  %13s %5s\n' "format" "load" "wall ours/theirs" "ratio" \
  "CPU ours/theirs" "ratio" "MiB ours/th." "ratio"
turns=5
# One turn of a side ("ours" or "theirs"): the format's whole batch into a fresh folder; its
# "WALL CPU PEAK".
batch_turn() {
  local side=$1 format=$2 figures
  rm -rf "${work:?}/$side"
  mkdir -p "$work/$side"
  if [ "$side" = ours ]; then
    figures=$(measure "$program/zandrel-convert" -j "$cores" -f "$format" -o "$work/ours" \
      "$work/sources")
  else
    figures=$(measure bash -c 'find "$1/sources" -name "*.rmvb" -print0 |
      xargs -0 -P "$2" -n 1 bash -c "their_steps \"\$0\" \"\$1\" >/dev/null 2>&1" "$3"' \
      _ "$work" "$cores" "$format")
  fi
  local pattern=clip-*
  [ "$side" = ours ] || pattern=output*
  if [ "$(outputs_in "$work/$side" "$pattern")" -ne "$files" ]; then
    echo "format $format: not every file was converted ($side)" >&2
    exit 1
  fi
  echo "$figures"
}

for format in "${formats[@]}"; do
  load=$(cut -d' ' -f1 /proc/loadavg)
  ours_turns='' theirs_turns=''
  for _ in $(seq "$turns"); do
    ours_turns+="$(batch_turn ours "$format")"$'\n'
    theirs_turns+="$(batch_turn theirs "$format")"$'\n'
  done
  ours_turns=${ours_turns%$'\n'} theirs_turns=${theirs_turns%$'\n'}
  ours=$(medians "$ours_turns") theirs=$(medians "$theirs_turns")
  ratios=$(median_ratios "$ours_turns" "$theirs_turns")
  printf '%-12s %5s  %7ss / %6ss %5s  %7ss / %6ss %5s  %5s / %5s %5s\n' \
    "$format ${format_names[$format]}" \
    "$load" "$(field "$ours" 1)" "$(field "$theirs" 1)" "$(field "$ratios" 1)" \
    "$(field "$ours" 2)" "$(field "$theirs" 2)" "$(field "$ratios" 2)" \
    "$(field "$ours" 3)" "$(field "$theirs" 3)" "$(field "$ratios" 3)"
done
echo "Load after: $(load_now)"
