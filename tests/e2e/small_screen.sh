#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program on a small screen: 800 x 600 pixels with the scale
# factor 1.5 (533 x 400 device-independent pixels), under openbox. The save dialog must fit on
# the screen with its frame, so that its buttons can be reached.
#
# Usage: small_screen.sh TROV
# Set TROV_E2E_SCREENSHOTS to a folder to keep a picture of the screen with the dialog.
# Exits 77 (skipped) when openbox is missing.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
readonly kTitle='^TROV v1\.0 by YELK$'
readonly kSaveDialogTitle='^Посетите наш сайт - '
readonly kWidth=800 kHeight=600

command -v openbox >/dev/null || {
    echo "SKIP: openbox is not installed (scripts/install-deps.sh installs it)"
    exit 77
}

# A desktop runs a session bus; without one, the D-Bus library starts one itself through the X
# server, which can hold up the program's start.
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

make_work_dir e2e-small
trov_pid=''
fail() {
    echo "FAIL: $*" >&2
    [[ -s $work/trov.log ]] && sed 's/^/  /' "$work/trov.log" >&2
    if [[ -n ${TROV_E2E_ARTIFACTS:-} && -n $display ]]; then
        mkdir -p "$TROV_E2E_ARTIFACTS"
        import -window root "$TROV_E2E_ARTIFACTS/small-screen.png" 2>/dev/null &&
            echo "screenshot: $TROV_E2E_ARTIFACTS/small-screen.png" >&2
    fi
    exit 1
}
wait_for_timed_out() { fail "timed out after $1 s waiting for $2"; }
wait_for_check() {
    [[ -z $trov_pid ]] || kill -0 "$trov_pid" 2>/dev/null || fail "the program ended early"
}

start_xvfb "$work" ${kWidth}x${kHeight}x24 -noreset
start_openbox "$work"
export QT_SCALE_FACTOR=1.5
start_private_program "$work" C.UTF-8 "$trov"
trov_pid=$program_pid
wait_for 60 "the main window" find_window "$kTitle"
main=$window
main_managed() { [[ $(xprop -id "$main" _NET_FRAME_EXTENTS) == *=* ]]; }
wait_for 15 "openbox to frame the main window" main_managed
focus_window "$main"
sleep 0.3
# "Сохранить" from the menu, tried again while no dialog shows (a key can be lost while the
# window manager is still busy with the window).
for attempt in 1 2 3; do
    focus_window "$main"
    xdotool key F10 Return Down Down Return
    deadline=$((SECONDS + 8))
    until find_window "$kSaveDialogTitle" || ((SECONDS >= deadline)); do
        sleep 0.1
    done
    find_window "$kSaveDialogTitle" && break
    xdotool key Escape Escape
done
wait_for 5 "the save dialog" find_window "$kSaveDialogTitle"
dialog=$window
managed() { [[ $(xprop -id "$dialog" _NET_FRAME_EXTENTS) == *=* ]]; }
wait_for 15 "openbox to frame the save dialog" managed

# outer_rectangle: sets left, top, right, bottom to the dialog's frame rectangle: its own
# (xwininfo's absolute place and size) grown by the frame extents (left, right, top, bottom).
outer_rectangle() {
    local info frame
    info=$(xwininfo -id "$dialog")
    local x y w h
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    IFS=', ' read -r -a frame <<<"$(xprop -id "$dialog" _NET_FRAME_EXTENTS | sed 's/.*= //')"
    left=$((x - frame[0])) top=$((y - frame[2]))
    right=$((x + w + frame[1])) bottom=$((y + h + frame[3]))
}
fits() {
    outer_rectangle
    ((left >= 0 && top >= 0 && right <= kWidth && bottom <= kHeight))
}
# The dialog may be fitted once its frame is known; give it a moment.
deadline=$((SECONDS + 10))
until fits || ((SECONDS >= deadline)); do
    sleep 0.1
done
sleep 0.3
if [[ -n ${TROV_E2E_SCREENSHOTS:-} ]]; then
    mkdir -p "$TROV_E2E_SCREENSHOTS"
    import -window root "$TROV_E2E_SCREENSHOTS/save-dialog-small-screen.png"
fi
fits || fail "the save dialog ($left,$top)-($right,$bottom) does not fit on the ${kWidth}x$kHeight screen"
echo "PASS: the save dialog stands within the screen at ($left,$top)-($right,$bottom)"
