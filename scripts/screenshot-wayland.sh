#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds TROV, runs it under Wayland (weston with its X11 backend, on a private Xvfb), types
# A = 2 and B = 3, presses "Считать" and saves a picture of weston's screen as
# docs/wayland-weston.png. weston leaves decorations to its clients, so the title bar is the
# program's own.
#
# Usage: screenshot-wayland.sh [OUTPUT]
#   OUTPUT          where the picture goes (default docs/wayland-weston.png)
#   TROV_PROGRAM    the program to take (default: built here with the preset default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/calculator.sh
source "$root/scripts/lib/calculator.sh"
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
output=${1:-$root/docs/wayland-weston.png}
readonly kWidth=640 kHeight=400 # weston's screen

bash "$root/scripts/install-deps.sh"
use_program

make_work_dir screenshot-wayland
start_xvfb "$work" 1024x768x24 -noreset
make_private_home "$work"

# weston's screen is a window of its own on the X server; its clients find it by the socket
# name in the run-time folder.
# A plain background and no panel (whose clock would change the picture at every run).
printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff336699\npanel-position=none\n' \
    >"$work/weston.ini"
XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --config="$work/weston.ini" \
    --width="$kWidth" --height="$kHeight" --socket=wayland-trov >"$work/weston.log" 2>&1 &
on_exit_kill "$!"
# weston_screen: sets screen to weston's window on the X server (named by _NET_WM_NAME alone,
# which xdotool's search does not read).
weston_screen() {
    screen=$(xwininfo -root -children | awk '/"Weston Compositor/ { print $1; exit }')
    [[ -n $screen ]]
}
wait_for 30 "weston's socket" test -S "$work/runtime/wayland-trov"
wait_for 30 "weston's screen" weston_screen

env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-trov QT_QPA_PLATFORM=wayland \
    LC_ALL=C.UTF-8 "$program" >"$work/trov.log" 2>&1 &
on_exit_kill "$!"
# The program's window has nothing on the X server to wait for: give it time to show.
sleep 3

# weston forwards the keys that its screen window gets to the focused client, the new window.
xdotool windowfocus --sync "$screen"
sleep 0.5
type_operands
xdotool key Tab space
# The pointer out of the way: off weston's screen and back onto its last pixel, where weston
# sees it arrive.
xdotool mousemove $((kWidth + 50)) $((kHeight + 50))
sleep 0.3
xdotool mousemove --window "$screen" $((kWidth - 1)) $((kHeight - 1))
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$screen" "$output"
echo "saved $output ($(identify -format '%wx%h' "$output"))"
