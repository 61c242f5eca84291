#!/usr/bin/env bash
# Tries the packages that scripts/package.sh left in dist/ as a user would: installs the Debian
# package on this machine with apt and removes it again (as root, or with sudo), runs the 64-bit
# Windows installer and the 64-bit zip under wine64, and converts a clip with each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-windows-deps.sh --tests
shopt -s failglob
bash tests/packages/deb_package_test.sh dist/zandrel_*_amd64.deb
bash tests/packages/windows_installer_test.sh dist/zandrel-*-win64-setup.exe dist/zandrel-*-win64.zip
bash tests/packages/windows_zip_test.sh dist/zandrel-*-win64.zip
