# shellcheck shell=bash
# Sourced by the 32-bit Windows suite: Debian's 32-bit Wine, run by qemu's i386 emulation, in a
# prefix of the suite's own, and the paths between the two systems.

# The 32-bit loader under the name the setup diverted it to, so that /usr/bin/wine keeps starting
# the 64-bit one. Set as WINELOADER too: the programs that a 32-bit program starts take it.
WINE32_LOADER=/usr/lib/wine/wine32

wine32() {
  "$WINE32_LOADER" "$@"
}

# A new 32-bit prefix, booted, with one wineserver for the whole suite: under emulation, each
# session that starts Wine's services costs about ten seconds more than a program does.
wine32_prefix=''
start_wine32() {
  wine32_prefix=$1
  export WINEPREFIX="$1" WINEARCH=win32 WINEDEBUG=-all WINELOADER=$WINE32_LOADER
  # Quiet, without the offers to install Mono and Gecko; Wine's menu builder stays off, so that a
  # Start-menu entry does not reach this machine's own menus.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Wine takes its code pages from the locale.
  export LANG=C.UTF-8
  unset LC_ALL
  wine32 wineboot.exe -i >/dev/null 2>&1
  wineserver -w
  wineserver -p
}

stop_wine32() {
  [ -z "$wine32_prefix" ] || WINEPREFIX=$wine32_prefix wineserver -k 2>/dev/null || true
}

# An X server of the suite's own, for every Windows program of the prefix: Wine's desktop starts
# with the prefix's first program and stays, so a display given later would come too late.
readonly WINE32_SCREEN=1024x768
display_pid=''
start_display() {
  Xvfb -displayfd 3 -screen 0 "${WINE32_SCREEN}x24" -nolisten tcp 3>"$WORK/display" 2>/dev/null &
  display_pid=$!
  local waited=0
  until [ -s "$WORK/display" ]; do
    kill -0 "$display_pid" 2>/dev/null && [ $waited -lt 300 ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
  DISPLAY=":$(cat "$WORK/display")"
  export DISPLAY
}

stop_display() {
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
}

# A host path as the prefix sees it, on drive Z:, which is the host's root folder.
windows_path() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s\n' "${path//\//\\}"
}

# A path of the prefix's drive C: or Z: as the host sees it.
host_path() {
  local path=${1//\\//}
  case "$path" in
    [Cc]:*) printf '%s\n' "$WINEPREFIX/drive_c${path:2}" ;;
    [Zz]:*) printf '%s\n' "${path:2}" ;;
    *) return 1 ;;
  esac
}

# The Windows programs running in the prefix other than Wine's own, which live in C:\windows:
# one name each, as it was started. A program started by another (an uninstaller's copy of
# itself) is among them.
prefix_programs() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -f -- "$WINE32_LOADER"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    # The command line of qemu: its own path, the loader's (once or twice), then the program's.
    awk -v RS='\0' -v loader="$WINE32_LOADER" 'NR > 1 && $0 != loader { print; exit }' \
      "/proc/$pid/cmdline" 2>/dev/null
  done | grep -iv '^c:[\]windows[\]' || true
}

# Waits, for as many seconds as given, until no program of the prefix but Wine's own runs.
wait_for_prefix_programs() {
  local deadline=$((SECONDS + $1))
  while [ -n "$(prefix_programs)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

# The whole registry of the prefix, or the key given, as text (regedit writes UTF-16); fails
# unless regedit wrote an export.
export_registry() {
  local file="$WORK/registry.reg" text
  wine32 regedit.exe /E "$(windows_path "$file")" "$@" || return 1
  text=$(iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r') || return 1
  rm -f "$file"
  [ "${text%%$'\n'*}" = "Windows Registry Editor Version 5.00" ] || return 1
  printf '%s\n' "$text"
}

# registry_value REG_TEXT KEY NAME: a string value of exported registry text ("" names the key's
# default value), its escapes undone; fails when there is none.
registry_value() {
  # Through the environment: awk would read the keys' backslashes as escapes.
  KEY="[$2]" NAME=$3 awk '
    BEGIN { key = ENVIRON["KEY"]; name = ENVIRON["NAME"] }
    $0 == key { inside = 1; next }
    /^\[/ { inside = 0 }
    inside {
      want = name == "" ? "@=\"" : "\"" name "\"=\""
      if (index($0, want) == 1) {
        quoted = substr($0, length(want) + 1, length($0) - length(want) - 1)
        value = ""
        for (i = 1; i <= length(quoted); i++) {
          c = substr(quoted, i, 1)
          if (c == "\\") c = substr(quoted, ++i, 1)
          value = value c
        }
        print value
        found = 1
        exit
      }
    }
    END { exit !found }' <<<"$1"
}
