#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds TROV, runs it on a private X server, types A = 2 and B = 3, presses "Считать" and
# saves a picture of the main window as docs/screenshot.png.
#
# Usage: screenshot.sh [OUTPUT]
#   OUTPUT          where the picture goes (default docs/screenshot.png)
#   TROV_BUILD_DIR  the build folder to use (default build)
#   TROV_LOCALE     the locale the program runs in (default C.UTF-8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/xvfb.sh
source "$root/scripts/lib/xvfb.sh"
output=${1:-$root/docs/screenshot.png}
build=${TROV_BUILD_DIR:-$root/build}
locale=${TROV_LOCALE:-C.UTF-8}
readonly kTitle='^TROV v1\.0 by YELK$'

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target trov

make_work_dir screenshot
start_xvfb "$work" 1024x768x24

# Its own home, so that nothing of the user's settings is read or written.
make_private_home "$work"
env -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/runtime" LC_ALL="$locale" QT_QPA_PLATFORM=xcb \
    "$build/src/app/trov" >"$work/trov.log" 2>&1 &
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
