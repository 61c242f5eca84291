#!/usr/bin/env bash
# Installs what the Windows build needs on a Debian machine, only what is missing: the mingw-w64
# cross compilers with zlib. With --tests also what its tests need: the GoogleTest sources, Wine
# (64-bit, as this machine runs no 32-bit code), and Xvfb for the window's smoke test.
set -euo pipefail

packages=(cmake ninja-build mingw-w64 libz-mingw-w64-dev)
if [ "${1:-}" = "--tests" ]; then
  packages+=(googletest wine wine64 xvfb xauth)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Waits for another apt run on the machine rather than failing at once.
  as_root apt-get -o DPkg::Lock::Timeout=900 update -q
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
fi
