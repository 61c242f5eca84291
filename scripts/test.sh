#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test: the Linux build's, the
# Windows build's under Wine, the shipped 32-bit Windows program's under Wine on qemu's i386
# emulation, then the packages' (made, installed, tried and removed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j 2
bash scripts/test-windows.sh
bash scripts/test-windows-i686.sh
bash scripts/package.sh
bash scripts/test-packages.sh
