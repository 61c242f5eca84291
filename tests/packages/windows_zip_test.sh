#!/usr/bin/env bash
# The 64-bit Windows zip under wine64: unpacked into a folder whose name has letters beyond ASCII,
# its zandrel-convert.exe converts a clip that lies in such a folder, with the tools and
# ffmpeg.exe beside it, into such a folder.
#
#   windows_zip_test.sh dist/zandrel-<version>-win64.zip
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/package_test_support.sh"
zip=$(realpath "$1")
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
start_fresh_wine "$work/prefix"

programs="$work/Programme für Vidéo ÆØÅ"
videos="$work/Видео 映像"
mkdir -p "$programs" "$videos"
unzip -q -d "$programs" "$zip"
convert=$(echo "$programs"/zandrel-*/zandrel-convert.exe)
make_clip "$videos/Clip ñandú.rm"

wine "$convert" -f mov -o "$(winepath -w "$videos")" "$(winepath -w "$videos/Clip ñandú.rm")" \
  >"$work/convert.log" 2>&1 || { cat "$work/convert.log"; fail "zandrel-convert.exe -f mov"; }
wineserver -w
check_converted_mov "$videos/Clip ñandú.mov"
echo "win64 zip: converted in folders named beyond ASCII"
