#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program on a private X server with two monitors side by side, the
# left one at the scale factor 1 and the right one at 2 (QT_SCREEN_SCALE_FACTORS). Moved from
# one monitor to the other by the window system, the main window takes the size its layout
# needs there: 410 x 165 pixels on the left, twice that on the right, and the size limits that a
# window manager sees follow. Once without a window manager, once under openbox (where openbox
# is installed); the program then still takes the keys and ends with exit code 0.
#
# Usage: two_monitors.sh TROV
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot and the program's output on failure.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
readonly kTitle='^TROV v1\.0 by YELK$'
readonly kWidth=410 kHeight=165 # the window with its menu bar at the factor 1

# size_is WIDTH HEIGHT: whether the main window and its size limits are WIDTH x HEIGHT.
size_is() {
    local info hints
    info=$(xwininfo -id "$main")
    hints=$(xprop -id "$main" WM_NORMAL_HINTS)
    grep -q "Width: $1\$" <<<"$info" && grep -q "Height: $2\$" <<<"$info" &&
        grep -q "minimum size: $1 by $2" <<<"$hints" && grep -q "maximum size: $1 by $2" <<<"$hints"
}

# run_on_two_monitors WINDOW-MANAGER: one run of the program, with WINDOW-MANAGER (none or
# openbox).
run_on_two_monitors() {
    make_work_dir "e2e-two-monitors-$1"
    use_program_failure "two-monitors-$1"
    # Without -noreset the server would forget the monitors when xrandr disconnects.
    start_xvfb "$work" 2400x1200x24 -noreset
    xrandr --setmonitor LEFT 1200/317x1200/317+0+0 screen >/dev/null
    xrandr --setmonitor RIGHT 1200/317x1200/317+1200+0 none >/dev/null
    [[ $1 == none ]] || start_openbox "$work"
    QT_SCREEN_SCALE_FACTORS='LEFT=1;RIGHT=2' start_private_program "$work" C.UTF-8 "$trov"
    trov_pid=$program_pid
    wait_for 60 "the main window" find_window "$kTitle"
    main=$window
    local round
    for round in 1 2; do
        xdotool windowmove "$main" 1300 100
        wait_for 10 "twice the size on the right monitor (round $round, $1)" \
            size_is $((2 * kWidth)) $((2 * kHeight))
        xdotool windowmove "$main" 100 100
        wait_for 10 "the size of the layout on the left monitor (round $round, $1)" \
            size_is "$kWidth" "$kHeight"
    done
    focus_window "$main"
    type_operands
    xdotool key Tab space
    xdotool key F10 Return Up Return
    expect_clean_exit 10 "'Выход' ($1)"
    echo "ok: the window follows the monitor's scale factor ($1)"
}

if ! command -v xrandr >/dev/null; then
    echo "SKIP: xrandr is not installed (package x11-xserver-utils), so no monitors can be made"
    exit 77
fi
run_on_two_monitors none
if command -v openbox >/dev/null; then
    run_on_two_monitors openbox
else
    echo "openbox is not installed: the run under a window manager is left out"
fi
