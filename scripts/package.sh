#!/usr/bin/env bash
# Builds every package into dist/, named with the version: the Debian package
# zandrel_<version>_amd64.deb (checked with lintian), and for 32-bit and 64-bit Windows the zip
# zandrel-<version>-win32.zip / -win64.zip and the installer zandrel-<version>-win32-setup.exe /
# -win64-setup.exe. scripts/test-packages.sh then installs and tries them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/install-package-deps.sh
rm -rf dist
mkdir dist

# The Debian package: CPack lays it out with the install rules of the Linux build.
bash scripts/build.sh
rm -rf build/cpack
cpack --config build/CPackConfig.cmake -B build/cpack
cp build/cpack/zandrel_*.deb dist/
lintian --fail-on error dist/zandrel_*.deb

for arch in i686 x86_64; do
  # Made again, so that no package of an earlier version is taken along.
  rm -f "build-windows-$arch"/zandrel-*.zip "build-windows-$arch"/zandrel-*-setup.exe
  bash scripts/build-windows.sh "$arch" zandrel_package zandrel_installer
  cp "build-windows-$arch"/zandrel-*.zip "build-windows-$arch"/zandrel-*-setup.exe dist/
done
ls -l dist
