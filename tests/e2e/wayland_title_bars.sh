#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program under Wayland, in weston, which leaves window decorations
# to its clients (weston's X11 backend on a private Xvfb, so that X input reaches it). The
# toolkit's own title bar offered a maximize box, and a click on it ended the program with a
# protocol error (the fixed-size window cannot take the maximized size). Clicked along its
# whole title bar, where that box was too, the main window now stays as it is and the program
# runs on; the About window and the error box open and close from the keyboard; "Выход" ends
# the program with exit code 0.
#
# Usage: wayland_title_bars.sh TROV
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot and the program's output on failure.
# Exits 77 (skipped) where weston or Qt's Wayland plugin is missing, or weston cannot start.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
readonly kBackground='#336699' kWidth=640 kHeight=400

if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed"
    exit 77
fi
plugins=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' \
    -print -quit 2>/dev/null)")
if [[ $plugins == . ]]; then
    echo "SKIP: Qt's Wayland platform plugin is not installed (package qt6-wayland)"
    exit 77
fi

make_work_dir e2e-wayland
use_program_failure wayland-title-bars
start_xvfb "$work" 1024x768x24 -noreset
make_private_home "$work"

# A plain background and no panel, so that the windows are what differs from it.
printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff%s\npanel-position=none\n' \
    "${kBackground#\#}" >"$work/weston.ini"
XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --config="$work/weston.ini" \
    --width=$kWidth --height=$kHeight --socket=wayland-trov >"$work/weston.log" 2>&1 &
weston_pid=$!
on_exit_kill "$weston_pid"
weston_screen() {
    screen=$(xwininfo -root -children | awk '/"Weston Compositor/ { print $1; exit }')
    [[ -n $screen ]]
}
ready() { weston_screen && [[ -S $work/runtime/wayland-trov ]]; }
deadline=$((SECONDS + 30))
until ready; do
    if ! kill -0 "$weston_pid" 2>/dev/null || ((SECONDS >= deadline)); then
        echo "SKIP: weston could not start here:"
        sed 's/^/  /' "$work/weston.log" | tail -5
        exit 77
    fi
    sleep 0.1
done

env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-trov QT_QPA_PLATFORM=wayland \
    LC_ALL=C.UTF-8 "$trov" >"$work/trov.log" 2>&1 &
trov_pid=$!
on_exit_kill "$trov_pid"

# windows: sets windows to "WIDTHxHEIGHT+X+Y", the box around all that differs from the
# background on weston's screen. The pointer is moved off weston's screen; until weston has
# seen it, it draws it at the top-left corner, which is painted over with the background (that
# leaves the box of a larger window as it is).
windows() {
    xdotool mousemove $((kWidth + 50)) $((kHeight + 50))
    sleep 0.3
    import -window "$screen" "$work/screen.png"
    local box w h x y
    box=$(convert "$work/screen.png" -fill "$kBackground" \
        -draw "rectangle 0,0 24,32" \
        -bordercolor "$kBackground" -border 1 -fuzz 2% -format '%@' info: 2>/dev/null) || return 1
    IFS='x+' read -r w h x y <<<"$box"
    # The border of one pixel moved everything by one.
    windows="${w}x$h+$((x - 1))+$((y - 1))"
    ((w > 0 && h > 0))
}
# Shown once weston has drawn its background too: the box is smaller than the screen.
shown() { windows && [[ ${windows%%x*} -gt 300 && ${windows%%x*} -lt $kWidth ]]; }
wait_for 30 "the main window" shown
main=$windows
echo "main window: $main"
IFS='x+' read -r width _ left top <<<"$main"

# clicks X Y: a click at X, Y of weston's screen; the program must still run afterwards.
click() {
    xdotool mousemove --window "$screen" "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
    kill -0 "$trov_pid" 2>/dev/null || fail "a click at $1, $2 on the title bar ended the program"
}

# The share of weston's screen, in per cent, that shows the background.
background_share() {
    import -window "$screen" "$work/screen.png"
    convert "$work/screen.png" -fuzz 2% -fill white -opaque "$kBackground" -fill black \
        +opaque white -format '%[fx:int(100*mean)]' info:
}
before=$(background_share)
# Where the toolkit's maximize box stood: 40 pixels left of the window's right edge, 15 down.
click $((left + width - 40)) $((top + 15))
sleep 1
# The rest of the title bar, short of the close box at its right end.
for ((x = left + 10; x < left + width - 40; x += 60)); do
    click "$x" $((top + 12))
done
# A press on the title bar moves the window, so it may stand elsewhere; it has not grown over
# the screen: as much of the background shows as before, give or take the pointer.
share=$(background_share)
((share >= before - 2)) || fail "the main window grew: $share% of the screen is background, $before% was"


# The About window and the error box open and close; the program still runs.
xdotool windowfocus --sync "$screen"
xdotool key F10 Right Down Return
sleep 2
xdotool key Return
sleep 1
xdotool type --delay 30 'x'
xdotool key Tab Tab space
sleep 2
xdotool key Return
sleep 1
kill -0 "$trov_pid" 2>/dev/null || fail "the About window or the error box ended the program"

xdotool key F10 Return Up Return
expect_clean_exit 30 "'Выход'"
echo "ok: the title bar under weston offers nothing that ends the program"
