#!/usr/bin/env bash
# Builds the shipped Windows programs for 32-bit Windows (i686), each one file with the run-times
# linked in: build-windows-i686/program/zandrel.exe, the window, and zandrel-convert.exe, the
# console program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-windows-deps.sh
cmake -S . -B build-windows-i686 -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
cmake --build build-windows-i686 -j "$(nproc)" --target zandrel zandrel-convert
echo "Built build-windows-i686/program/zandrel.exe and zandrel-convert.exe"
