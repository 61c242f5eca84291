#!/usr/bin/env bash
# Builds the shipped Windows programs for 32-bit Windows (i686) and packs them: zandrel.exe, the
# window, and zandrel-convert.exe, the console program (each one file with the run-times linked
# in), the two tools and ffmpeg.exe in build-windows-i686/program/, and the zip a Windows user
# unpacks, build-windows-i686/zandrel-*-win32.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-windows-deps.sh
# FFmpeg with LAME and x264 for Windows: built once, then found in its cache.
media=$(bash scripts/build-windows-media.sh i686 | tail -n 1)
cmake -S . -B build-windows-i686 -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
  "-DZANDREL_WINDOWS_MEDIA_PREFIX=$media"
cmake --build build-windows-i686 -j "$(nproc)" --target zandrel_package
echo "Built" build-windows-i686/zandrel-*-win32.zip
