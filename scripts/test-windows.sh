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
media=$(bash scripts/build-windows-media.sh x86_64 | tail -n 1)
# Wine starts once, before the first program of the build (which lists each test program's tests)
# and of the tests, and runs until the tests have ended. Whenever the prefix's wineserver is not
# running: wineboot makes a new prefix or brings an old one up to this Wine, and the wait for its
# wineserver to end lets all of that settle. Then one wineserver stays for the build and the tests,
# and a second wineboot starts its session: the services, device drivers and desktop that the
# session's first program starts hold that program's standard error open until the session ends,
# so a test that started the session would be waited for, by ctest, until the last test ended.
wine_server_running() {
  # A wineserver works in a folder named by its prefix's device and inode, in hex.
  local folder pid
  folder=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$folder" ] && return 0
  done
  return 1
}
mkdir -p "$WINEPREFIX"
if ! wine_server_running; then
  wineboot >/dev/null 2>&1
  wineserver -w
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wineboot >/dev/null 2>&1
fi

cmake -S . -B build-windows-tests -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DZANDREL_WINDOWS_MEDIA_PREFIX=$media" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;wine"
cmake --build build-windows-tests -j "$(nproc)"
status=0
xvfb-run -a ctest --test-dir build-windows-tests --output-on-failure -j 2 || status=$?
exit "$status"
