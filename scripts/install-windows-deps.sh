#!/usr/bin/env bash
# Installs what the Windows build needs on a Debian machine, only what is missing: the mingw-w64
# cross compilers with zlib, and the header-only argument and JSON libraries of the console
# program; to build FFmpeg, LAME and x264 from Debian's source packages the tools that unpack and
# configure them and the nasm assembler; zip for the package. With --tests also what its tests
# need: the GoogleTest sources, Wine (64-bit, as this machine runs no 32-bit code), and Xvfb for
# the window's smoke test.
set -euo pipefail

packages=(cmake ninja-build mingw-w64 libz-mingw-w64-dev libcli11-dev nlohmann-json3-dev)
packages+=(dpkg-dev patch xz-utils make autoconf automake libtool nasm pkg-config zip)
if [ "${1:-}" = "--tests" ]; then
  # The end-to-end tests make their clips and probe the outputs with the host's own FFmpeg.
  packages+=(googletest wine wine64 xvfb xauth ffmpeg)
fi

source "$(dirname "$0")/apt-packages.sh"
install_missing_packages "${packages[@]}"
