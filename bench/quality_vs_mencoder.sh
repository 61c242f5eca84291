# What quorvex makes against what Debian's own MEncoder makes, line by line, on the benches'
# 60-second 640x360 RealMedia clip of moving pictures (bench_setup.sh).
#
# For every encoder line of the program that MEncoder can still run (formats 2, 3, 5 and 6, and
# the two-step intermediate; it refuses FLV's mv0 and cbp, MP4's libfaac and H.264's b_pyramid
# and weight_b), both encode the clip with the very options the program uses,
# once each, in turn. Per line and encoder: the video's bitrate (its packets' bits over the
# file's length), its luma PSNR against the decoded source (y_psnr), its frames, the encoder's peak
# memory and its wall time. The goals: PSNR at least MEncoder's minus 0.2 dB at no more than 10%
# more bits, and peak memory at most MEncoder's plus 20%. The machine's load is printed before
# and after: other work makes the times noisy (the other figures do not depend on it).
# Usage: bash bench/quality_vs_mencoder.sh   (on Debian)
source "$(dirname "$0")/bench_setup.sh"
echo "Load before: $(load_now)"

# The video's bitrate in kbit/s: its packets' bytes over the file's duration.
video_kbps() {
  local bytes seconds
  bytes=$(ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 "$1" |
    awk '{ s += $1 } END { print s }')
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
  awk -v b="$bytes" -v s="$seconds" 'BEGIN { printf "%.0f", b * 8 / 1000 / s }'
}

frames_of() {
  ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
    -of csv=p=0 "$1"
}

# The mean luma PSNR in dB of the file's pictures against the source's, the source taken at the
# file's frame rate and size, as a player would show it beside the file, with the file's frames
# moved by $2 (a source frame later for each step up), over its first $3 seconds (all without).
psnr_at() {
  local rate size shift_made=0 shift_source=0 limit=()
  rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$1")
  size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=x:p=0 "$1")
  if [ "$2" -ge 0 ]; then shift_source=$2; else shift_made=$((-$2)); fi
  # At the source's own rate its frames pair one to one, in order.
  local convert="fps=$rate,"
  [ "$rate" != "$source_rate" ] || convert=""
  [ -z "${3:-}" ] || limit=(-t "$3")
  ffmpeg -nostdin -v info "${limit[@]}" -i "$1" "${limit[@]}" -i "$clip" -lavfi \
    "[0:v]trim=start_frame=$shift_made,setpts=N/($rate)/TB,format=yuv420p[made];
     [1:v]${convert}scale=$size,trim=start_frame=$shift_source,setpts=N/($rate)/TB,format=yuv420p[source];
     [made][source]psnr=shortest=1" \
    -f null - 2>&1 | sed -n 's/.*PSNR y:\([0-9.inf]*\).*/\1/p' | tail -n 1 |
    awk '{ printf "%.2f", $1 }'
}

# The file's PSNR where its pictures line up best with the source's: an encoder that drops or
# repeats a frame to keep the sound in step, or starts its pictures a frame later, still shows
# each picture as well as it encoded it. The shift is chosen on the first 10 s.
y_psnr() {
  local shift best=-2 best_psnr=0 value
  for shift in -2 -1 0 1 2; do
    value=$(psnr_at "$1" "$shift" 10)
    if awk -v a="$value" -v b="$best_psnr" 'BEGIN { exit !(a > b) }'; then
      best=$shift best_psnr=$value
    fi
  done
  psnr_at "$1" "$best"
}

source_rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 \
  "$clip")
declare -A names=([2]="2 DivX" [3]="3 Xvid" [5]="5 WMV" [6]="6 WMV (Xbox 360)"
  [1]="1,8-11 intermediate")
declare -A targets=([2]=divx.avi [3]=xvid.avi [5]=wmv.wmv [6]=xbox.wmv [1]=intermediate.mp4)
printf '\n| %s | %s | %s | %s | %s | %s | %s | %s |\n' "line" "kbit/s quorvex / MEncoder" \
  "bits" "Y-PSNR dB quorvex / MEncoder" "frames" "peak MiB quorvex / MEncoder" \
  "time s quorvex / MEncoder" "goals"
echo "|---|---|---|---|---|---|---|---|"
misses=0
for format in 2 3 5 6 1; do
  declare -A kbps=() psnr=() frames=() figures=()
  for encoder in quorvex mencoder; do
    output="$work/$encoder-${targets[$format]}"
    mapfile -t args < <(build/bench/encoder_command "$format" "$clip" "$output")
    if [ "$encoder" = quorvex ]; then
      command=("$program/quorvex.dll" "${args[@]}")
    else
      # In the work folder, where MEncoder leaves the log of its Xvid pass.
      command=(env -C "$work" mencoder "${args[@]}")
    fi
    figures[$encoder]=$(measure "${command[@]}")
    kbps[$encoder]=$(video_kbps "$output")
    psnr[$encoder]=$(y_psnr "$output")
    frames[$encoder]=$(frames_of "$output")
  done
  bits=$(ratio "${kbps[quorvex]}" "${kbps[mencoder]}")
  goals=$(awk -v bits="$bits" -v q="${psnr[quorvex]}" -v m="${psnr[mencoder]}" \
    -v qm="$(field "${figures[quorvex]}" 3)" -v mm="$(field "${figures[mencoder]}" 3)" 'BEGIN {
      miss = ""
      if (q < m - 0.2) miss = miss " PSNR"
      if (bits > 1.10) miss = miss " bits"
      if (qm > 1.2 * mm) miss = miss " memory"
      print miss == "" ? "met" : "missed:" miss }')
  [ "$goals" = met ] || misses=$((misses + 1))
  printf '| %s | %s / %s | %s | %s / %s | %s / %s | %s / %s | %s / %s | %s |\n' \
    "${names[$format]}" "${kbps[quorvex]}" "${kbps[mencoder]}" "$bits" \
    "${psnr[quorvex]}" "${psnr[mencoder]}" "${frames[quorvex]}" "${frames[mencoder]}" \
    "$(field "${figures[quorvex]}" 3)" "$(field "${figures[mencoder]}" 3)" \
    "$(field "${figures[quorvex]}" 1)" "$(field "${figures[mencoder]}" 1)" "$goals"
done
echo
echo "Lines that miss a goal: $misses"
echo "Load after: $(load_now)"
