#!/usr/bin/env bash
# Builds the shipped Windows programs and packs them, for 32-bit Windows (i686, the default) or
# 64-bit Windows (x86_64): zandrel.exe, the window, and zandrel-convert.exe, the console program
# (each one file with the run-times linked in), the two tools and ffmpeg.exe in
# build-windows-ARCH/program/, and the zip a Windows user unpacks,
# build-windows-ARCH/zandrel-*-win32.zip or -win64.zip.
#
#   build-windows.sh [i686|x86_64] [TARGET...]    TARGET: zandrel_package (default), zandrel_installer
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-i686}
case "$arch" in
  i686 | x86_64) ;;
  *)
    echo "usage: $0 [i686|x86_64] [TARGET...]" >&2
    exit 2
    ;;
esac
targets=("${@:2}")
[ ${#targets[@]} -gt 0 ] || targets=(zandrel_package)
bash scripts/install-windows-deps.sh
# FFmpeg with LAME and x264 for Windows: built once, then found in its cache.
media=$(bash scripts/build-windows-media.sh "$arch" | tail -n 1)
cmake -S . -B "build-windows-$arch" -G Ninja \
  "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
  "-DZANDREL_WINDOWS_MEDIA_PREFIX=$media"
cmake --build "build-windows-$arch" -j "$(nproc)" --target "${targets[@]}"
echo "Built" "build-windows-$arch"/zandrel-*-win*.zip
