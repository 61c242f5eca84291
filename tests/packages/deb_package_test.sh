#!/usr/bin/env bash
# The Debian package as a user meets it: apt installs it with what it depends on, the programs are
# on PATH with their desktop entry, icons and manual pages, zandrel-convert converts a clip with
# the installed tools, and apt removes every file it brought.
#
#   deb_package_test.sh dist/zandrel_<version>_amd64.deb    (as root, or with sudo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/package_test_support.sh"
source "$here/../../scripts/apt-packages.sh"
deb=$(realpath "$1")
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q "$@"; }

package_status() { dpkg-query -W -f='${Status}' zandrel 2>/dev/null || true; }
if [[ "$(package_status)" == *" installed" ]]; then
  fail "zandrel is installed on this machine already; the test installs and removes its own"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

apt_get install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install $deb"; }
mapfile -t files < <(dpkg-query -L zandrel)

version=$(dpkg-deb -f "$deb" Version)
[ "$(/usr/bin/zandrel-convert --version)" = "zandrel-convert $version" ] || fail "zandrel-convert --version"
[ "$(command -v zandrel)" = /usr/bin/zandrel ] || fail "zandrel is not on PATH"
[ -x "$(readlink -f /usr/bin/zandrel)" ] || fail "/usr/bin/zandrel leads nowhere"
for installed in /usr/lib/zandrel/{zandrel,zandrel-convert,quorvex.dll,kestrune.dll} \
  /usr/share/applications/zandrel.desktop /usr/share/icons/hicolor/{16x16,32x32}/apps/zandrel.png \
  /usr/share/man/man1/zandrel-convert.1.gz /usr/share/doc/zandrel/copyright; do
  [ -e "$installed" ] || fail "$installed is not installed"
done
grep -q '^Exec=zandrel %F$' /usr/share/applications/zandrel.desktop || fail "desktop entry's Exec"
grep -q '^MimeType=.*application/vnd.rn-realmedia;' /usr/share/applications/zandrel.desktop ||
  fail "desktop entry's MIME types"

# Converted by the installed program, as an ordinary user would, in a folder of their own.
make_clip "$work/clip.rm"
/usr/bin/zandrel-convert -f mov "$work/clip.rm" >"$work/convert.log" 2>&1 ||
  { cat "$work/convert.log"; fail "zandrel-convert -f mov"; }
check_converted_mov "$work/clip.mov"

apt_get remove zandrel >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove zandrel"; }
status=$(package_status)
[[ -z "$status" || "$status" == *not-installed ]] || fail "dpkg still holds zandrel: $status"
for file in "${files[@]}"; do
  # Folders the system shares (/usr, /usr/share/man ...) stay; the package's own go.
  if [ -e "$file" ] && { [ ! -d "$file" ] || [[ "$file" == */zandrel ]]; }; then
    fail "$file is left after removal"
  fi
done
echo "deb package: installed, converted, removed"
