#!/usr/bin/env bash
# The 64-bit Windows installer under wine64, in a fresh prefix, once for all users and once for
# the current user alone: /S installs the zip's files, a Start-menu entry, "Open with" for .rm and
# .rmvb beside another player that keeps the default, and the Apps & features entry; the
# installed zandrel-convert.exe converts a clip; the silent uninstall leaves no file and no key.
#
#   windows_installer_test.sh dist/zandrel-<version>-win64-setup.exe dist/zandrel-<version>-win64.zip
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/package_test_support.sh"
installer=$(realpath "$1")
zip=$(realpath "$2")
version=$(basename "$zip" | sed -n 's/^zandrel-\(.*\)-win64\.zip$/\1/p')
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
start_fresh_wine "$work/prefix"

# Runs a Windows program and waits until every process it started has ended.
run_windows() {
  wine "$@"
  wineserver -w
}

# The data of a registry value ("" names the key's default value); fails when there is none.
registry_value() {
  local query
  if [ -z "$2" ]; then query=(/ve); else query=(/v "$2"); fi
  wine reg query "$1" "${query[@]}" 2>/dev/null | tr -d '\r' |
    awk -v name="${2:-(Default)}" '$1 == name && !/REG_SZ +\(value not set\)$/ {
                                     sub(/^ *[^ ]+ +REG_[A-Z_]+ */, ""); print; found = 1 }
                                   END { exit !found }'
}

# Everything in the prefix's drive: what the uninstaller must bring back to. The uninstaller runs
# from a copy of itself in the user's temporary folder (~nsu*.tmp), which it leaves for Windows to
# delete at the next restart.
drive_files() {
  (cd "$WINEPREFIX/drive_c" && find . | grep -v '^\./users/[^/]*/Temp/~nsu[^/]*\.tmp' | LC_ALL=C sort)
}

# Another player owns .rm: its default must survive install and uninstall.
wine reg add 'HKLM\Software\Classes\.rm' /ve /d OtherPlayer.rm /f >/dev/null
wineserver -w
drive_files >"$work/before.txt"
unzip -q -d "$work/zip" "$zip"
(cd "$work/zip"/zandrel-*/ && find . -type f | LC_ALL=C sort) >"$work/zip-files.txt"
echo ./uninstall.exe >>"$work/zip-files.txt"
LC_ALL=C sort -o "$work/zip-files.txt" "$work/zip-files.txt"
make_clip "$work/clip.rm"
cp "$installer" "$work/setup.exe"

# The program a double click starts is the other player's for .rm, and none for .rmvb, in both
# hives.
defaults_untouched() {
  [ "$(registry_value 'HKLM\Software\Classes\.rm' "")" = OtherPlayer.rm ] ||
    fail "$1: .rm's default changed"
  local key
  for key in 'HKCU\Software\Classes\.rm' 'HKLM\Software\Classes\.rmvb' 'HKCU\Software\Classes\.rmvb'; do
    if registry_value "$key" "" >/dev/null; then fail "$1: $key got a default"; fi
  done
}

# Installs in one mode, checks what the install holds, converts with it when asked, uninstalls and
# checks that nothing is left.
#   install_and_remove MODE HIVE PROGRAM_FOLDER START_MENU_FOLDER convert|no-convert
install_and_remove() {
  local mode=$1 hive=$2 folder=$3 start_menu=$4
  local classes="$hive\\Software\\Classes"
  local uninstall_key="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zandrel"
  echo "-- for $mode: $folder"
  run_windows "$work/setup.exe" /S "/$mode"

  local unix_folder
  unix_folder=$(winepath -u "$folder")
  (cd "$unix_folder" && find . -type f | LC_ALL=C sort) >"$work/installed-files.txt"
  diff "$work/zip-files.txt" "$work/installed-files.txt" || fail "$mode: installed files differ from the zip's"
  [ -f "$(winepath -u "$start_menu\\Zandrel.lnk")" ] || fail "$mode: no Start-menu entry"

  defaults_untouched "$mode: install"
  for type in .rm .rmvb; do
    registry_value "$classes\\$type\\OpenWithProgids" Zandrel.RealMedia >/dev/null ||
      fail "$mode: $type is not offered to Zandrel"
  done
  [ "$(registry_value "$classes\\Zandrel.RealMedia\\shell\\open\\command" "")" = \
    "\"$folder\\zandrel.exe\" \"%1\"" ] || fail "$mode: the Open-with command"
  [ "$(registry_value "$uninstall_key" DisplayName)" = Zandrel ] || fail "$mode: DisplayName"
  [ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "$mode: DisplayVersion"
  [ "$(registry_value "$uninstall_key" Publisher)" = "Zandrel developers" ] || fail "$mode: Publisher"

  local convert="$folder\\zandrel-convert.exe"
  [ "$(wine "$convert" --version | tr -d '\r')" = "zandrel-convert $version" ] ||
    fail "$mode: zandrel-convert.exe --version"
  if [ "$5" = convert ]; then
    rm -f "$work/clip.mov"
    wine "$convert" -f mov "$(winepath -w "$work/clip.rm")" >"$work/convert.log" 2>&1 ||
      { cat "$work/convert.log"; fail "$mode: zandrel-convert.exe -f mov"; }
    wineserver -w
    check_converted_mov "$work/clip.mov"
  fi

  # As Apps & features runs it.
  local quiet_uninstall program arguments
  quiet_uninstall=$(registry_value "$uninstall_key" QuietUninstallString)
  program=${quiet_uninstall#\"} program=${program%%\"*} arguments=${quiet_uninstall#\"*\" }
  # shellcheck disable=SC2086 # the arguments are words
  run_windows "$program" $arguments
  drive_files >"$work/after.txt"
  diff "$work/before.txt" "$work/after.txt" || fail "$mode: the uninstall left files behind"
  if grep -il zandrel "$WINEPREFIX"/*.reg; then fail "$mode: the uninstall left keys behind"; fi
  defaults_untouched "$mode: uninstall"
  echo "-- for $mode: passed"
}

user_profile=$(wine cmd /c 'echo %USERPROFILE%' | tr -d '\r')
wineserver -w
install_and_remove AllUsers HKLM 'C:\Program Files\Zandrel' \
  'C:\ProgramData\Microsoft\Windows\Start Menu\Programs' convert
install_and_remove CurrentUser HKCU "$user_profile\\AppData\\Local\\Programs\\Zandrel" \
  "$user_profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs" no-convert
echo "win64 installer: installed, converted, removed, for all users and for one"
