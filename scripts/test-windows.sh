#!/usr/bin/env bash
# Builds the shipped 32-bit Windows program, then a 64-bit Windows build of the same sources and
# runs its tests under wine64 (this machine runs no 32-bit code), the window's under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-windows-deps.sh --tests
bash scripts/build-windows.sh

# A Wine prefix of the build's own, quiet, without the offers to install Mono and Gecko.
export WINEPREFIX="$PWD/build-windows-wine" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes its code pages from the locale: 437 and 1252, which the tests' bytes are written for.
export LANG=C.UTF-8
unset LC_ALL
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  # The new prefix's own services finish starting before the first test program runs.
  wineserver -w
fi

media=$(bash scripts/build-windows-media.sh x86_64 | tail -n 1)
cmake -S . -B build-windows-tests -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DZANDREL_WINDOWS_MEDIA_PREFIX=$media" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;wine"
cmake --build build-windows-tests -j "$(nproc)"
status=0
xvfb-run -a ctest --test-dir build-windows-tests --output-on-failure -j 2 || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
