# shellcheck shell=bash
# Sourced by the package tests: a RealMedia clip to convert and the check of what came out.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Writes a 2-second RealMedia clip (RealVideo 2 and AC-3) with the host's ffmpeg.
make_clip() {
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=176x144:rate=15:duration=2 \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -ac 2 \
    -c:v rv20 -c:a ac3 -f rm "file:$1"
}

# The MOV output of make_clip's clip: H.264 video and sound, about as long as the clip.
check_converted_mov() {
  [ -s "$1" ] || fail "no output $1"
  local streams duration
  streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "file:$1" | sort | tr '\n' ' ')
  [ "$streams" = "audio video " ] || fail "$1 holds the streams: $streams"
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "file:$1")
  awk -v d="$duration" 'BEGIN { exit !(d > 1.5 && d < 2.5) }' || fail "$1 lasts $duration s"
}

# A Wine prefix of its own, started once and ready; removed with the test's folder. Wine's menu
# builder stays off, so that a Start-menu entry does not reach this machine's own menus.
start_fresh_wine() {
  export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export LANG=C.UTF-8
  unset LC_ALL
  wineboot -i >/dev/null 2>&1
  wineserver -w
}
