#!/usr/bin/env bash
# Tries the packages that scripts/package.sh left in dist/ as a user would: installs the Debian
# package on this machine with apt, converts a clip with it and removes it again (as root, or
# with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s failglob
bash tests/packages/deb_package_test.sh dist/zandrel_*_amd64.deb
