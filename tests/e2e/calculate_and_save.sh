#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program on a private X server, driven by real X input events:
# type A = 2 and B = 3, press "Считать", then "Сохранить", type a full path into the save
# dialog, confirm, check the saved bytes, save once more under another name, click "Выход"
# and check the exit code.
#
# Usage: calculate_and_save.sh TROV [LOCALE SEPARATOR]
#   LOCALE     the locale the program runs in (default C.UTF-8)
#   SEPARATOR  that locale's decimal separator (default ".")
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot and the program's output on failure,
# and TROV_E2E_SAVED to a file name to keep a copy of the saved file there.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
locale=${2:-C.UTF-8}
separator=${3:-.}
readonly kTitle='TROV v1.0 by YELK'
readonly kSaveDialogTitle='Посетите наш сайт - '

make_work_dir e2e
trov_pid=''

# Keeps what helps to see why a run failed, then stops the script.
fail() {
    echo "FAIL: $*" >&2
    if [[ -n $display ]]; then
        echo "windows on $display:" >&2
        local id
        for id in $(DISPLAY=$display xdotool search --onlyvisible --name '.*' 2>/dev/null); do
            echo "  $id '$(DISPLAY=$display xdotool getwindowname "$id" 2>/dev/null)'" >&2
        done
    fi
    if [[ -s $work/trov.log ]]; then
        echo "program output:" >&2
        sed 's/^/  /' "$work/trov.log" >&2
    fi
    if [[ -n ${TROV_E2E_ARTIFACTS:-} && -n $display ]]; then
        mkdir -p "$TROV_E2E_ARTIFACTS"
        DISPLAY=$display import -window root "$TROV_E2E_ARTIFACTS/screen.png" 2>/dev/null &&
            echo "screenshot: $TROV_E2E_ARTIFACTS/screen.png" >&2
        cp "$work/trov.log" "$TROV_E2E_ARTIFACTS/trov.log" 2>/dev/null || true
    fi
    exit 1
}

# A wait that runs out, or the program ending while waited on, fails the test.
wait_for_timed_out() { fail "timed out after $1 s waiting for $2"; }
wait_for_check() { [[ -z $trov_pid ]] || kill -0 "$trov_pid" 2>/dev/null || program_ended_early; }

program_ended_early() {
    local status=0
    wait "$trov_pid" || status=$?
    on_exit_forget "$trov_pid"
    trov_pid=''
    fail "the program ended early with exit code $status"
}

start_xvfb "$work" 1280x1024x24 -noreset

# The program gets its own home, so the save dialog remembers nothing across runs and
# writes nothing into the user's settings.
mkdir -p "$work/out"
start_private_program "$work" "$locale" "$trov"
trov_pid=$program_pid

wait_for 20 "the main window '$kTitle'" find_window "^${kTitle//./\\.}\$"
main=$window
focus_window "$main"

# The window icon: one 32 x 32 image.
icon=$(xprop -id "$main" _NET_WM_ICON 2>/dev/null | head -n 2)
[[ $icon == *"Icon (32 x 32)"* ]] || fail "the main window has no 32 x 32 icon: ${icon:-none}"

# A = 2 and B = 3; Tab reaches "Считать", Tab twice more passes "Выход" and reaches "Сохранить".
type_operands
xdotool key Tab space
xdotool key Tab Tab space

write_expected_log "$separator" "$work/expected"

dialog_closed() { ! xdotool search --onlyvisible --name "^$kSaveDialogTitle" >/dev/null 2>&1; }

# save_as PATH: in the open save dialog, replaces the name in the file-name box (which has the
# focus) with PATH, confirms, and checks that the file holds the result log.
save_as() {
    local target=$1
    wait_for 15 "the save dialog '$kSaveDialogTitle...'" find_window "^$kSaveDialogTitle"
    local dialog=$window
    focus_window "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 "$target"
    xdotool key Return
    wait_for 10 "the save dialog to close" dialog_closed
    saved() { [[ -f $target ]]; }
    wait_for 10 "$target to be written" saved
    expect_same_bytes "$work/expected" "$target"
}

save_as "$work/out/result.txt"
# A second save, with the first file now preselected in the dialog, goes to the new name.
focus_window "$main"
xdotool key space
save_as "$work/out/again.txt"
target=$work/out/again.txt

# "Выход" is clicked with the mouse: the button's centre in the client area (336 + 67 / 2,
# 112 + 25 / 2), below the menu bar, which takes what the window has above its 144 pixels.
focus_window "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_bar=$((HEIGHT - 144))
xdotool mousemove --window "$main" $((336 + 33)) $((menu_bar + 112 + 12)) click 1
expect_clean_exit 10 "'Выход'"
[[ -z ${TROV_E2E_SAVED:-} ]] || cp "$target" "$TROV_E2E_SAVED"
echo "PASS: calculated, saved $(stat -c %s "$target") bytes, ended with exit code 0"
