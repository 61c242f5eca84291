# shellcheck shell=bash
# Sourced by the 32-bit Windows suite: the win32 zip's zandrel-convert.exe converts a clip to each
# of the twelve formats, all in one batch file run by the prefix's cmd, and each output is read
# back with the host's ffprobe as check_media_file reads it.

# console name, suffix, the video ("-": none) as codec, size and rate, the audio as codec, sample
# rate and channels, for the 2-second 176x144 25 fps clip.
readonly WIN32_FORMAT_TABLE="\
mp4   .mp4      mpeg4      176x144 25/1       aac   44100 2
mpeg1 .mpg      mpeg1video 176x144 25/1       mp2   48000 2
divx  -divx.avi mpeg4      176x144 24000/1001 mp3   32000 2
xvid  -xvid.avi mpeg4      176x144 25/1       mp3   44100 2
h264  -h264.avi h264       176x144 25/1       mp3   44100 2
wmv   .wmv      wmv2       176x144 25/1       wmav2 44100 2
xbox  -xbox.wmv wmv2       176x144 25/1       wmav2 44100 2
flv   .flv      flv1       360x240 25/1       mp3   22050 2
psp   -psp.mp4  mpeg4      480x272 25/1       aac   48000 2
mov   .mov      mpeg4      176x144 25/1       aac   44100 2
3gp   .3gp      h263       176x144 12/1       aac   8000  1
mp3   .mp3      -          -       -          mp3   44100 2"

# test_zip_formats PROGRAM_FOLDER CLIP OUTPUT_FOLDER
test_zip_formats() {
  # shellcheck disable=SC2154 # checks.sh counts them
  local program_folder=$1 clip=$2 outputs=$3 started=$SECONDS failed_before=$checks_failed
  mkdir -p "$outputs"

  # One batch run: the paths reach cmd through the environment, which Wine hands over as
  # Unicode, where a batch file's own bytes would be read in the console's code page.
  local names
  names=$(awk '{ printf "%s ", $1 }' <<<"$WIN32_FORMAT_TABLE")
  printf '@echo off\r\nfor %%%%f in (%s) do "%%ZANDREL_CONVERT%%" -f %%%%f -o "%%ZANDREL_OUTPUTS%%" --json "%%ZANDREL_CLIP%%"\r\n' \
    "$names" >"$WORK/formats.cmd"
  ZANDREL_CONVERT=$(windows_path "$program_folder/zandrel-convert.exe") \
    ZANDREL_OUTPUTS=$(windows_path "$outputs") ZANDREL_CLIP=$(windows_path "$clip") \
    wine32 cmd.exe /c "$(windows_path "$WORK/formats.cmd")" >"$WORK/formats.jsonl" \
    2>"$WORK/formats.log" || true
  echo "zip: the twelve formats converted in $((SECONDS - started)) s"

  local name suffix codec size rate audio_codec sample_rate channels
  while read -r name suffix codec size rate audio_codec sample_rate channels; do
    local video="$codec $size $rate"
    [ "$codec" != - ] || video=-
    check_equal "zip, $name: zandrel-convert's verdict" converted \
      "$(grep -F "\"format\":\"$name\"" "$WORK/formats.jsonl" |
        sed -n 's/.*"status":"\([a-z]*\)".*/\1/p' || true)"
    check_media_file "zip, $name" "$outputs/$(basename "${clip%.*}")$suffix" "$video" \
      "$audio_codec $sample_rate $channels"
  done <<<"$WIN32_FORMAT_TABLE"
  if [ "$checks_failed" -gt "$failed_before" ]; then
    echo "-- zandrel-convert's messages:"
    cat "$WORK/formats.log"
  fi
}
