#!/usr/bin/env bash
# Builds TROV, runs it on a private X server, types A = 2 and B = 3, presses "Считать" and
# saves a picture of the main window as docs/screenshot.png.
#
# Usage: screenshot.sh [OUTPUT]
#   OUTPUT          where the picture goes (default docs/screenshot.png)
#   TROV_BUILD_DIR  the build folder to use (default build)
#   TROV_LOCALE     the locale the program runs in (default C.UTF-8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/docs/screenshot.png}
build=${TROV_BUILD_DIR:-$root/build}
locale=${TROV_LOCALE:-C.UTF-8}
readonly kTitle='^TROV v1\.0 by YELK$'

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target trov

work=$(mktemp -d "${TMPDIR:-/tmp}/trov-screenshot.XXXXXX")
xvfb_pid=''
trov_pid=''
cleanup() {
    local pid
    for pid in "$trov_pid" "$xvfb_pid"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            echo "screenshot.sh: timed out waiting for $what" >&2
            exit 1
        fi
        sleep 0.05
    done
}

# A private X server; -displayfd reports the display number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_ready() { [[ -s $work/display ]]; }
wait_for 15 "Xvfb to start" display_ready
export DISPLAY=:$(head -n 1 "$work/display")

# Its own home, so that nothing of the user's settings is read or written.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
env -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/runtime" LC_ALL="$locale" QT_QPA_PLATFORM=xcb \
    "$build/src/app/trov" >"$work/trov.log" 2>&1 &
trov_pid=$!

window=''
find_window() {
    window=$(xdotool search --onlyvisible --name "$kTitle" 2>/dev/null | head -n 1)
    [[ -n $window ]]
}
wait_for 20 "the main window" find_window

# There is no window manager: the window gets the keyboard focus by hand. The focus starts in
# Edit1 with its "0" selected, so typing replaces it; two Tabs reach "Считать".
xdotool windowfocus --sync "$window"
xdotool type --delay 30 '2'
xdotool key Tab
xdotool type --delay 30 '3'
xdotool key Tab space
sleep 0.5

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "saved $output ($(identify -format '%wx%h' "$output"))"
