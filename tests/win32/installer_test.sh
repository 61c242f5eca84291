# shellcheck shell=bash
# Sourced by the 32-bit Windows suite: the win32 installer run silently for the current user
# installs the zip's files, a Start-menu entry, "Open with" for .rm and .rmvb and the Apps &
# features entry; the installed zandrel-convert.exe converts a clip; the uninstaller, run as Apps &
# features runs it, leaves no file and no key behind.

# Everything in the prefix's drive: what the uninstaller must bring back to. The uninstaller runs
# from a copy of itself in the user's temporary folder (~nsu*.tmp), which it leaves for Windows to
# delete at the next restart.
prefix_drive_files() {
  (cd "$WINEPREFIX/drive_c" && find . | grep -v '^\./users/[^/]*/Temp/~nsu[^/]*\.tmp' | LC_ALL=C sort)
}

# The registry's lines that name Zandrel, anywhere, after the export's first line.
zandrel_registry_lines() {
  local registry
  registry=$(export_registry) || return 1
  head -n 1 <<<"$registry"
  grep -i zandrel <<<"$registry" || true
}

# Two results of zandrel_registry_lines are the same, the second one read: two failed exports
# must not compare equal.
same_exports() {
  [ "$(head -n 1 "$2")" = "Windows Registry Editor Version 5.00" ] && diff "$1" "$2"
}

# test_installer SETUP ZIP CLIP VERSION
test_installer() {
  local setup=$1 zip=$2 clip=$3 version=$4 started=$SECONDS
  local user_profile
  user_profile="C:\\users\\$(id -un)"
  local folder="$user_profile\\AppData\\Local\\Programs\\Zandrel"
  local start_menu="$user_profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
  local classes='HKEY_CURRENT_USER\Software\Classes'
  local uninstall_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zandrel'

  prefix_drive_files >"$WORK/drive-before.txt"
  zandrel_registry_lines >"$WORK/registry-before.txt" || true
  local status=0
  wine32 "$(windows_path "$setup")" /S /CurrentUser || status=$?
  check_equal "installer: /S /CurrentUser's exit status" 0 "$status"

  # The zip's files, and the uninstaller.
  { unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/|./|'
    echo ./uninstall.exe; } | LC_ALL=C sort >"$WORK/zip-files.txt"
  (cd "$(host_path "$folder")" 2>/dev/null && find . -type f | LC_ALL=C sort) \
    >"$WORK/installed-files.txt" || true
  check_that "installer: the installed files are the zip's" \
    diff "$WORK/zip-files.txt" "$WORK/installed-files.txt"
  check_that "installer: the Start-menu entry" test -f "$(host_path "$start_menu\\Zandrel.lnk")"

  local registry
  registry=$(export_registry HKEY_CURRENT_USER || true)
  local type
  for type in .rm .rmvb; do
    check_that "installer: $type offered to Zandrel in Open with" \
      registry_value "$registry" "$classes\\$type\\OpenWithProgids" Zandrel.RealMedia
  done
  check_equal "installer: the Open-with command" "\"$folder\\zandrel.exe\" \"%1\"" \
    "$(registry_value "$registry" "$classes\\Zandrel.RealMedia\\shell\\open\\command" "" || true)"
  check_equal "installer: Apps & features' name" Zandrel \
    "$(registry_value "$registry" "$uninstall_key" DisplayName || true)"
  check_equal "installer: Apps & features' version" "$version" \
    "$(registry_value "$registry" "$uninstall_key" DisplayVersion || true)"

  local convert="$folder\\zandrel-convert.exe"
  check_equal "installer: the installed zandrel-convert.exe --version" "zandrel-convert $version" \
    "$(wine32 "$convert" --version 2>/dev/null | tr -d '\r' || true)"
  mkdir -p "$WORK/installed"
  wine32 "$convert" -f mp4 -o "$(windows_path "$WORK/installed")" "$(windows_path "$clip")" \
    >"$WORK/installed-convert.log" 2>&1 || true
  check_media_file "installer: the installed copy's MP4" "$WORK/installed/$(basename "${clip%.*}").mp4" \
    "mpeg4 176x144 25/1" "aac 44100 2"

  # As Apps & features runs it: the uninstaller hands over to a copy of itself and ends at once.
  local quiet_uninstall program arguments
  quiet_uninstall=$(registry_value "$registry" "$uninstall_key" QuietUninstallString || true)
  program=${quiet_uninstall#\"} program=${program%%\"*} arguments=${quiet_uninstall#\"*\" }
  status=0
  # shellcheck disable=SC2086 # the arguments are words
  wine32 "$program" $arguments || status=$?
  check_equal "installer: the uninstaller's exit status" 0 "$status"
  check_that "installer: the uninstaller's copy ends" wait_for_prefix_programs 300
  prefix_drive_files >"$WORK/drive-after.txt"
  check_that "installer: no file left after the uninstall" \
    diff "$WORK/drive-before.txt" "$WORK/drive-after.txt"
  zandrel_registry_lines >"$WORK/registry-after.txt" || true
  check_that "installer: no key left after the uninstall" \
    same_exports "$WORK/registry-before.txt" "$WORK/registry-after.txt"
  echo "installer: installed, converted and removed in $((SECONDS - started)) s"
}
