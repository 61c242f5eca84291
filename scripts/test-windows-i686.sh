#!/usr/bin/env bash
# The shipped 32-bit Windows program, tried as a user gets it. This machine's processor runs no
# 32-bit code and Debian 12's Wine has no WoW64, so Debian's 32-bit Wine runs under qemu's i386
# user-mode emulation. Sets up what is missing for that (binfmt_misc, an i386 entry for qemu,
# qemu from backports, wine32, with the 64-bit Wine left as the 64-bit tests use it), builds the
# win32 zip and installer, and in a 32-bit prefix of its own: the zip converts a clip to each of
# the twelve formats, the installer installs, converts and uninstalls for the current user, and
# the window converts a clip and closes under Xvfb. Ends with "N passed, N failed".
#
# ZANDREL_SKIP_WIN32=1 leaves all of it out (a container that may not mount binfmt_misc).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
if [ "${ZANDREL_SKIP_WIN32:-}" = 1 ]; then
  echo "test-windows-i686: the 32-bit Windows suite is left out (ZANDREL_SKIP_WIN32=1)"
  exit 0
fi
source scripts/apt-packages.sh
source tests/win32/checks.sh
source tests/win32/wine32_support.sh
source tests/win32/media_checks.sh
source tests/win32/zip_formats_test.sh
source tests/win32/installer_test.sh
source tests/win32/window_test.sh

# Stops what the suite started; a run that stopped before its end counts as a failed check.
finish() {
  local status=$?
  stop_wine32
  stop_display
  rm -rf "$WORK"
  if [ -z "$summarised" ]; then
    check_fails "the suite ran to its end" "it stopped with status $status"
    checks_summary || true
  fi
}
WORK=$(mktemp -d)
summarised=''
trap finish EXIT

binfmt=/proc/sys/fs/binfmt_misc
# qemu's entry for 32-bit x86 programs, as its own binfmt configuration spells it; Debian
# registers none on amd64. P keeps the program's argv[0], F opens qemu now, so that it is found
# whatever the program's root folder.
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
i386_magic_listed=7f454c4601010100000000000000000002000300
i386_interpreter=/usr/libexec/qemu-binfmt/i386-binfmt-P

mount_binfmt_misc() {
  [ -e "$binfmt/register" ] || as_root mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null
}

# qemu 10 from backports: Debian 12's own 7.2 fails in wineboot ("failed to map the shared user
# data: c0000018").
install_qemu() {
  local installed codename
  installed=$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null || true)
  if [ -n "$installed" ] && dpkg --compare-versions "$installed" ge 1:10; then return 0; fi
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  if ! apt-cache policy qemu-user-static | grep -q " $codename-backports/"; then
    as_root tee /etc/apt/sources.list.d/zandrel-backports.sources >/dev/null <<EOF
Types: deb
URIs: http://deb.debian.org/debian
Suites: $codename-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    as_root apt-get -o DPkg::Lock::Timeout=900 update -q
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends -t "$codename-backports" qemu-user-static
}

register_i386_entry() {
  local entry
  entry=$(grep -lsx "magic $i386_magic_listed" "$binfmt"/* | head -n 1 || true)
  if [ -z "$entry" ]; then
    echo ":qemu-i386:M::$i386_magic:$i386_mask:$i386_interpreter:PF" |
      as_root tee "$binfmt/register" >/dev/null
  elif ! grep -qx enabled "$entry"; then
    echo 1 | as_root tee "$entry" >/dev/null
  fi
}

# Installed as it is, wine32 makes /usr/bin/wine start every program with the 32-bit loader, the
# 64-bit suite's too: its loader is diverted to a name of its own first, which the suite calls.
install_wine32() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  if [ "$(dpkg-divert --truename /usr/lib/wine/wine)" != "$WINE32_LOADER" ]; then
    as_root dpkg-divert --local --rename --divert "$WINE32_LOADER" --add /usr/lib/wine/wine
  fi
  install_missing_packages wine32:i386
}

# The loader that /usr/bin/wine starts, as its shell script picks it.
wine_launcher_loader() {
  sh -x "$(command -v wine)" --version 2>&1 >/dev/null | sed -n 's/^+ exec \([^ ]*\).*/\1/p'
}

if ! mount_binfmt_misc; then
  check_fails binfmt_misc "this machine cannot mount it, so it cannot run the 32-bit Windows\
 program (ZANDREL_SKIP_WIN32=1 leaves that suite out)"
  summarised=yes
  checks_summary
fi
bash scripts/install-windows-deps.sh --tests
# NSIS makes the installer; unzip unpacks the zip as a user does.
install_missing_packages nsis unzip
install_qemu
register_i386_entry
install_wine32
check_equal "wine still starts the 64-bit loader" /usr/lib/wine/wine64 "$(wine_launcher_loader)"
echo "setup: $((SECONDS - started)) s"

build_started=$SECONDS
bash scripts/build-windows.sh i686 zandrel_package zandrel_installer
version=$(sed -n 's/^project(Zandrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=$PWD/build-windows-i686/zandrel-$version-win32.zip
setup=$PWD/build-windows-i686/zandrel-$version-win32-setup.exe
echo "build: $((SECONDS - build_started)) s"

emulated_started=$SECONDS
start_display
start_wine32 "$WORK/prefix"
echo "prefix: $((SECONDS - emulated_started)) s"

# The zip as a user unpacks it, and a clip, each in a folder named beyond ASCII.
programs="$WORK/Programme für Vidéo ÆØÅ"
unzip -q -d "$programs" "$zip"
program_folder=$programs/zandrel-$version-win32
clip="$WORK/Видео 映像/Clip ñandú.rm"
mkdir -p "$(dirname "$clip")"
make_win32_clip "$clip"

test_zip_formats "$program_folder" "$clip" "$WORK/Видео 映像/Sortie d'été"
test_installer "$setup" "$zip" "$clip" "$version"
test_window "$program_folder" "$clip" "$version" "$PWD/build-windows-i686/window-under-emulation.png"
echo "emulated part: $((SECONDS - emulated_started)) s; whole script: $((SECONDS - started)) s"
summarised=yes
checks_summary
