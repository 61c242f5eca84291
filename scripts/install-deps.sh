#!/usr/bin/env bash
# Installs what building and testing Zandrel needs on a Debian machine, only what is missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev locales)
# The window: Qt 6 Widgets and the Tahoma font it is laid out in.
packages+=(qt6-base-dev qt6-base-dev-tools libgl-dev fonts-wine)
# quorvex encodes on FFmpeg's libraries; kestrune runs the ffmpeg program, and the end-to-end
# tests make and probe clips with it.
packages+=(ffmpeg libavformat-dev libavcodec-dev libavfilter-dev libswresample-dev libswscale-dev
  libavutil-dev)
# The test that ends the built program by signals runs it under Xvfb and clicks Convert there.
packages+=(xvfb xauth xdotool)
# The console program: its arguments and its JSON lines.
packages+=(libcli11-dev nlohmann-json3-dev)
# The sleep lock from systemd-logind (sd-bus); the tests of what the program signals to the
# desktop run their own bus daemon.
packages+=(libsystemd-dev dbus-daemon)

source "$(dirname "$0")/apt-packages.sh"
install_missing_packages "${packages[@]}"

# A locale whose decimal separator is ",": the tests show that tool output reads the same there.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
