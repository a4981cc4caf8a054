#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds TROV, runs it on a private X server, types A = 2 and B = 3, presses "Считать" and
# saves a picture of the main window as docs/screenshot.png.
#
# Usage: screenshot.sh [OUTPUT]
#   OUTPUT          where the picture goes (default docs/screenshot.png)
#   TROV_PROGRAM    the program to take (default: built here with the preset default)
#   TROV_LOCALE     the locale the program runs in (default C.UTF-8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/calculator.sh
source "$root/scripts/lib/calculator.sh"
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
output=${1:-$root/docs/screenshot.png}
locale=${TROV_LOCALE:-C.UTF-8}
readonly kTitle='^TROV v1\.0 by YELK$'

bash "$root/scripts/install-deps.sh"
use_program

make_work_dir screenshot
start_xvfb "$work" 1024x768x24

# Its own home, so that nothing of the user's settings is read or written.
make_private_home "$work"
env -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/runtime" LC_ALL="$locale" QT_QPA_PLATFORM=xcb \
    "$program" >"$work/trov.log" 2>&1 &
on_exit_kill "$!"

wait_for 20 "the main window" find_window "$kTitle"

# There is no window manager: the window gets the keyboard focus by hand. The focus starts in
# Edit1 with its "0" selected, so typing replaces it; two Tabs reach "Считать".
xdotool windowfocus --sync "$window"
type_operands
xdotool key Tab space
sleep 0.5

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "saved $output ($(identify -format '%wx%h' "$output"))"
