#!/usr/bin/env bash
# Installs what making the packages needs on a Debian machine, only what is missing: dpkg-dev
# (dpkg-shlibdeps computes the .deb's Depends), lintian to check the .deb, and NSIS for the
# Windows installers.
set -euo pipefail

source "$(dirname "$0")/apt-packages.sh"
install_missing_packages dpkg-dev lintian nsis
