#!/usr/bin/env bash
# Builds every package into dist/, named with the version: the Debian package
# zandrel_<version>_amd64.deb, checked with lintian. scripts/test-packages.sh then installs and
# tries it.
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
ls -l dist
