#!/usr/bin/env bash
# Installs what the Windows build needs on a Debian machine, only what is missing: the mingw-w64
# cross compilers with zlib, and the header-only argument and JSON libraries of the console
# program. With --tests also what its tests need: the GoogleTest sources, Wine (64-bit, as this
# machine runs no 32-bit code), and Xvfb for the window's smoke test.
set -euo pipefail

packages=(cmake ninja-build mingw-w64 libz-mingw-w64-dev libcli11-dev nlohmann-json3-dev)
if [ "${1:-}" = "--tests" ]; then
  packages+=(googletest wine wine64 xvfb xauth)
fi

source "$(dirname "$0")/apt-packages.sh"
install_missing_packages "${packages[@]}"
