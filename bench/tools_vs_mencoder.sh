# The encoder against Debian's own MEncoder, and whole conversions against the same steps run with
# MEncoder and with the ffmpeg program in the encoder's place. bench/batch_vs_mencoder.sh does the
# same for whole batches.
#
# Makes a 60-second 640x360 RealMedia clip (RealVideo 2 + AC-3) and, for every encoder line of
# the program that MEncoder can still make (formats 2, 3, 5, 6 and the two-step intermediate):
#  - encodes it with quorvex and with the real mencoder, with the very options the program uses,
#    seven turns each taken in turn, at normal priority: the median wall time, CPU time (user +
#    system) and peak memory of each, and the median of the turns' ratios quorvex/MEncoder, each
#    taken against the MEncoder turn beside it, so that a machine whose speed drifts weighs less
#    (the goals: wall 0.6 or less on an idle machine, CPU 1.0 or less, memory 1.2 or less);
#  - the wall-time ratio again with both at a real-time priority (as root), which weighs the
#    machine's other work less;
#  - times quorvex held to one core (taskset), to show how its threads spread;
#  - tells whether both outputs are equal in kind: the same streams (codec, tag, size or rate
#    and channels, frame rate) and the same length within one frame.
# Then whole jobs (format 2, one step; format 9, two steps) against their steps run directly
# with quorvex, with MEncoder and with ffmpeg: the program's own cost per step (the goal: 0.1 s
# or less). The machine's load is printed before and after: other work makes timings noisy.
# Usage: bash bench/tools_vs_mencoder.sh   (on Debian, as root or with sudo)
source "$(dirname "$0")/bench_setup.sh"
echo "Load before: $(load_now)"

# Beside the normal runs, runs at a real-time round-robin priority (as root), so that the other
# work on a shared machine weighs less; every encoder alike.
realtime=()
if [ "$(id -u)" -eq 0 ] && chrt -r 10 true 2>/dev/null; then realtime=(chrt -r 10); fi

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

turns=7
printf '\n%-20s %21s %6s %6s  %17s %5s  %13s %5s %7s  %s\n' "format" \
  "wall quorvex/MEnc." "ratio" "rt" "CPU quorvex/MEnc." "ratio" "MiB quorv./ME" "ratio" \
  "1 core" "equal in kind"
declare -A names=([2]="2 DivX" [3]="3 Xvid" [5]="5 WMV" [6]="6 WMV (Xbox 360)" [1]="1,8-11 intermediate")
declare -A targets=([2]=divx.avi [3]=xvid.avi [5]=wmv.wmv [6]=xbox.wmv [1]=intermediate.mp4)
details=()
for format in 2 3 5 6 1; do
  mapfile -t q_args < <(build/bench/encoder_command "$format" "$clip" "$work/q-${targets[$format]}")
  mapfile -t m_args < <(build/bench/encoder_command "$format" "$clip" "$work/m-${targets[$format]}")
  quorvex=("$program/quorvex.dll" "${q_args[@]}")
  # In the work folder, where MEncoder leaves the log of its Xvid pass.
  mencoder=(env -C "$work" mencoder "${m_args[@]}")
  q_turns='' m_turns=''
  for _ in $(seq "$turns"); do
    q_turns+="$(measure "${quorvex[@]}")"$'\n'
    m_turns+="$(measure "${mencoder[@]}")"$'\n'
  done
  q_turns=${q_turns%$'\n'} m_turns=${m_turns%$'\n'}
  q=$(medians "$q_turns") m=$(medians "$m_turns") ratios=$(median_ratios "$q_turns" "$m_turns")
  # The least of three turns each, taken in turn, so that other work on the machine weighs less.
  q_rt='' m_rt='' one_core=''
  for _ in 1 2 3; do
    if [ ${#realtime[@]} -gt 0 ]; then
      q_rt=$(smallest "$q_rt" "$(measure "${realtime[@]}" "${quorvex[@]}")")
      m_rt=$(smallest "$m_rt" "$(measure "${realtime[@]}" "${mencoder[@]}")")
    fi
    one_core=$(smallest "$one_core" "$(measure taskset -c 0 "${quorvex[@]}")")
  done
  rt_ratio=-
  [ -z "$q_rt" ] || rt_ratio=$(ratio "$(field "$q_rt" 1)" "$(field "$m_rt" 1)")
  printf '%-20s %9ss / %7ss %6s %6s  %7ss / %6ss %5s  %5s / %5s %5s %6ss  %s\n' \
    "${names[$format]}" "$(field "$q" 1)" "$(field "$m" 1)" "$(field "$ratios" 1)" "$rt_ratio" \
    "$(field "$q" 2)" "$(field "$m" 2)" "$(field "$ratios" 2)" \
    "$(field "$q" 3)" "$(field "$m" 3)" "$(field "$ratios" 3)" \
    "$(field "$one_core" 1)" \
    "$(kind_check "$work/q-${targets[$format]}" "$work/m-${targets[$format]}")"
  details+=("${names[$format]}: quorvex  $(streams_of "$work/q-${targets[$format]}" | paste -sd' ')")
  details+=("${names[$format]}: mencoder $(streams_of "$work/m-${targets[$format]}" | paste -sd' ')")
done
printf '\nStreams (codec, type, tag, size or rate and channels, frame rate, frames):\n'
printf '  %s\n' "${details[@]}"

printf '\nWhole jobs, driven by the 100 ms timer, against their steps run directly:\n'
for format in 2 9; do
  "${realtime[@]}" build/bench/job_overhead "$program" "$clip" "$format" "$work/job-$format" \
    "$(command -v mencoder)" "$(command -v ffmpeg)"
done
echo "Load after: $(load_now)"
