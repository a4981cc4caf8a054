#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program on a private X server: its window's class must be the
# one its desktop entry names (StartupWMClass), and the menu bar must work from F10 alone:
# F10, Enter, Enter runs "Считать"; F10, Enter, Down, Down, Enter opens "Сохранить", whose
# file then holds the results of that calculation.
#
# Usage: desktop_entry_and_f10.sh TROV DESKTOP-ENTRY
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot and the program's output on failure.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
entry=$2
readonly kTitle='^TROV v1\.0 by YELK$'
readonly kSaveDialogTitle='^Посетите наш сайт - '

make_work_dir e2e-desktop
use_program_failure desktop-screen

# The class that the desktop entry promises.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ -n $wm_class ]] || fail "$entry names no StartupWMClass"

start_xvfb "$work" 1280x1024x24 -noreset
start_private_program "$work" C.UTF-8 "$trov"
trov_pid=$program_pid

wait_for 20 "the main window" find_window "$kTitle"
main=$window
focus_window "$main"

# WM_CLASS(STRING) = "instance", "class": docks match the class to the entry.
classes=$(xprop -id "$main" WM_CLASS)
[[ $classes == *", \"$wm_class\"" ]] ||
    fail "the window's class ($classes) is not the entry's StartupWMClass ($wm_class)"

# The operands, then "Считать" through the menu from the keyboard: F10 highlights "Файл",
# Enter opens it at "Считать", Enter runs it. (Tab would have reached "Считать" as well;
# nothing but the menu is used from here.)
type_operands
xdotool key F10
sleep 0.3
xdotool key Return
sleep 0.3
xdotool key Return
sleep 0.3
# "Сохранить" is two items further down, past the separator and "Очистить".
xdotool key F10
sleep 0.3
xdotool key Return Down Down
sleep 0.3
xdotool key Return

wait_for 15 "the save dialog" find_window "$kSaveDialogTitle"
dialog=$window
focus_window "$dialog"
target=$work/result.txt
xdotool key ctrl+a
xdotool type --delay 20 "$target"
xdotool key Return
saved() { [[ -f $target ]]; }
wait_for 10 "$target to be written" saved

write_expected_log . "$work/expected"
# The file is written in one step, but give it a moment to be complete.
sleep 0.2
cmp -s "$work/expected" "$target" || fail "the saved log is not that of 2 and 3: $(iconv -f CP1251 -t UTF-8 "$target" | tr '\r\n' '  ')"
echo "PASS: class \"$wm_class\" matches the desktop entry; F10 ran \"Считать\" and \"Сохранить\""
