# shellcheck shell=bash
# Sourced by the 32-bit Windows suite: the clip it converts, and the check of an output read back
# with the host's ffprobe, as the quality table reads it: its streams and codecs, the picture's
# size and rate, the sound's rate and channels, its length and its frames.

# A 2-second RealMedia clip (RealVideo 2 and AC-3) at 25 fps, a rate that every format's encoder
# takes, small so that emulation converts it in seconds.
make_win32_clip() {
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=176x144:rate=25:duration=2 \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -ac 2 \
    -c:v rv20 -c:a ac3 -f rm "file:$1"
}

# The length and the frames may differ from the clip's by what the quality table allows.
readonly CLIP_SECONDS=2 LENGTH_TOLERANCE=0.2 FRAME_TOLERANCE=1

# check_media_file WHAT FILE VIDEO AUDIO: VIDEO as "codec WxH rate" or "-", AUDIO as
# "codec rate channels".
check_media_file() {
  local what=$1 file=$2 video=$3 audio=$4 streams="audio video" length
  [ "$video" != - ] || streams=audio
  check_equal "$what: streams" "$streams" "$(ffprobe -v error -show_entries stream=codec_type \
    -of csv=p=0 "file:$file" | sort | paste -sd ' ' || true)"
  if [ "$video" != - ]; then
    check_equal "$what: video" "$video" "$(ffprobe -v error -select_streams v:0 \
      -show_entries stream=codec_name,width,height,r_frame_rate -of csv=p=0 "file:$file" |
      awk -F, '{ print $1, $2 "x" $3, $4 }' || true)"
    local rate frames
    rate=${video##* }
    frames=$(ffprobe -v error -select_streams v:0 -count_frames \
      -show_entries stream=nb_read_frames -of csv=p=0 "file:$file" || true)
    check_near "$what: frames" "$(awk -v r="$rate" -v s=$CLIP_SECONDS \
      'BEGIN { split(r, f, "/"); printf "%.0f", s * f[1] / f[2] }')" $FRAME_TOLERANCE "$frames"
  fi
  check_equal "$what: audio" "$audio" "$(ffprobe -v error -select_streams a:0 \
    -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 "file:$file" | tr , ' ' ||
    true)"
  length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "file:$file" || true)
  check_near "$what: length" $CLIP_SECONDS $LENGTH_TOLERANCE "$length"
}
