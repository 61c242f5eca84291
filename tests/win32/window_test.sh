# shellcheck shell=bash
# Sourced by the 32-bit Windows suite: the window's smoke test. window_driver.exe starts the
# zip's zandrel.exe with a clip on its command line, as "Open with" does, converts it to MP4,
# reads the verdict, waits while the script takes a picture of the X server's screen and closes
# the window; the output is read back.

# What the driver printed after "WHAT: ".
driver_said() {
  sed -n "s/^$1: //p" "$WORK/window.txt" | tr -d '\r'
}

# test_window PROGRAM_FOLDER CLIP VERSION SCREENSHOT.png
test_window() {
  local folder=$1 clip=$2 version=$3 screenshot=$4 started=$SECONDS
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  i686-w64-mingw32-g++-posix -std=c++20 -O2 -static -municode -I "$here/../../ui/win32" \
    "$here/window_driver.cpp" -o "$WORK/window_driver.exe"

  local outputs="$WORK/Fenêtre"
  mkdir -p "$outputs"
  local status=0 driver
  : >"$WORK/window.txt"
  wine32 "$WORK/window_driver.exe" "$(windows_path "$folder/zandrel.exe")" \
    "$(windows_path "$clip")" "$(windows_path "$outputs")\\" 0 \
    "$(windows_path "$WORK/picture-taken")" >"$WORK/window.txt" 2>&1 &
  driver=$!
  # The picture, taken from the X server once the verdict shows (or the driver gave up).
  while kill -0 "$driver" 2>/dev/null && [ -z "$(driver_said verdict)" ]; do
    sleep 0.5
  done
  check_that "window: the screen's picture" ffmpeg -nostdin -v error -y -f x11grab \
    -video_size "$WINE32_SCREEN" -i "$DISPLAY" -frames:v 1 "$screenshot"
  touch "$WORK/picture-taken"
  wait "$driver" || status=$?
  tr -d '\r' <"$WORK/window.txt"
  local output
  output="$(windows_path "$outputs")\\$(basename "${clip%.*}").mp4"
  check_equal "window: its caption" "Zandrel $version" "$(driver_said window)"
  check_equal "window: the clip from the command line in the source box" \
    "$(windows_path "$clip")" "$(driver_said source)"
  check_equal "window: the verdict" "INFORMATION: Success saving as \"$output\"." "$(driver_said verdict)"
  check_equal "window: closed with the exit code" 0 "$(driver_said closed)"
  check_equal "window: the driver's exit status" 0 "$status"
  check_media_file "window: the MP4" "$(host_path "$output")" "mpeg4 176x144 25/1" "aac 44100 2"
  echo "window: converted and closed in $((SECONDS - started)) s; its picture: $screenshot"
}
