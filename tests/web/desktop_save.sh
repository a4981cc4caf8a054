#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The desktop program's saved log for two operands, as the web page's download is compared with
# it: the real program on a private X server in a Russian locale (decimal separator ","), A and B
# typed by X input events, "Считать", "Сохранить", the full path typed into the save dialog,
# then "Выход".
#
# Usage: desktop_save.sh TROV A B OUTPUT
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
a=$2
b=$3
output=$4
readonly kTitle='TROV v1.0 by YELK'
readonly kSaveDialogTitle='Посетите наш сайт - '

make_work_dir web-desktop-save
use_program_failure desktop-save
start_xvfb "$work" 1280x1024x24 -noreset
start_private_program "$work" ru_RU.UTF-8 "$trov"
trov_pid=$program_pid

wait_for 20 "the main window '$kTitle'" find_window "^${kTitle//./\\.}\$"
main=$window
focus_window "$main"
# Edit1 has the focus with its "0" selected: typing replaces it; so does Tab into Edit2.
xdotool type --delay 30 "$a"
xdotool key Tab
xdotool type --delay 30 "$b"
# Tab reaches "Считать"; two more pass "Выход" and reach "Сохранить".
xdotool key Tab space
xdotool key Tab Tab space

wait_for 15 "the save dialog '$kSaveDialogTitle...'" find_window "^$kSaveDialogTitle"
dialog=$window
focus_window "$dialog"
mkdir -p "$work/out"
xdotool key ctrl+a
xdotool type --delay 20 "$work/out/saved.txt"
xdotool key Return
saved() { [[ -f $work/out/saved.txt ]]; }
wait_for 10 "the saved file" saved
# The file is written whole before the dialog's window is gone; wait for that too.
dialog_closed() { ! xdotool search --onlyvisible --name "^$kSaveDialogTitle" >/dev/null 2>&1; }
wait_for 10 "the save dialog to close" dialog_closed
cp "$work/out/saved.txt" "$output"

# The focus is back on "Сохранить"; Shift+Tab reaches "Выход".
focus_window "$main"
xdotool key shift+Tab space
expect_clean_exit 10 "'Выход'"
echo "desktop program saved $(stat -c %s "$output") bytes for A = $a, B = $b"
