#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the Windows program under wine on a private X server, driven by real X
# input events: unpack the zip into a fresh wine prefix, start trov.exe, type A = 2 and B = 3,
# press "Считать", then "Сохранить", paste a full path with a Cyrillic file name into the save
# dialog, confirm, compare the saved bytes with the code-page-1251 result log, press "Выход" and check the exit code.
#
# Usage: wine_calculate_and_save.sh ZIP [LOCALE SEPARATOR]
#   ZIP        the program's zip (build-windows/TROV-<version>-win64.zip)
#   LOCALE     the locale wine runs in, which gives the Windows user locale (default C.UTF-8)
#   SEPARATOR  that locale's decimal separator (default ".")
# Exits 77 (skipped) when wine is not installed.
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot on failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$root/scripts/lib/calculator.sh"
# shellcheck source=SCRIPTDIR/../../scripts/lib/wine.sh
source "$root/scripts/lib/wine.sh"

zip=$(realpath "$1")
locale=${2:-C.UTF-8}
separator=${3:-.}
readonly kTitle='TROV v1.0 by YELK'
readonly kSaveDialogTitle='Посетите наш сайт - '

skip_without_wine

make_work_dir wine-e2e
use_program_failure wine-screen
started=$SECONDS

start_xvfb "$work" 1280x1024x24 -noreset
start_wine "$work" "$locale"
echo "wine prefix ready in $((SECONDS - started)) s"

mkdir -p "$work/app" "$work/out"
unzip -q "$zip" -d "$work/app"
program=$(find "$work/app" -name trov.exe -print -quit)
[[ -n $program ]] || fail "no trov.exe in $zip"
(cd "$(dirname "$program")" && exec wine trov.exe) >"$work/trov.log" 2>&1 &
trov_pid=$!
on_exit_kill "$trov_pid"

wait_for 60 "the main window '$kTitle'" find_window "^${kTitle//./\\.}\$"
main=$window
focus_window "$main"

# A = 2 and B = 3; Tab reaches "Считать", Tab twice more passes "Выход" and reaches "Сохранить".
type_operands
xdotool key Tab space
xdotool key Tab Tab space

write_expected_log "$separator" "$work/expected"

wait_for 30 "the save dialog '$kSaveDialogTitle...'" find_window "^$kSaveDialogTitle"
dialog=$window
focus_window "$dialog"
# A Cyrillic name, which reaches the save writer as UTF-8 and Windows as UTF-16. It goes in
# through the clipboard: xdotool cannot type letters that wine's keyboard layout lacks.
target=$work/out/итог.txt
printf '%s' "$(windows_path "$target")" | xclip -selection clipboard 2>/dev/null
xdotool key ctrl+a ctrl+v
xdotool key Return
dialog_closed() { ! xdotool search --onlyvisible --name "^$kSaveDialogTitle" >/dev/null 2>&1; }
wait_for 20 "the save dialog to close" dialog_closed
saved() { [[ -f $target ]]; }
wait_for 20 "$target to be written" saved
expect_same_bytes "$work/expected" "$target"

# The focus is back on "Сохранить"; Shift+Tab reaches "Выход".
focus_window "$main"
xdotool key shift+Tab space
expect_clean_exit 30 "'Выход'"
echo "PASS: under wine ($locale), calculated, saved $(stat -c %s "$target") bytes, ended with" \
    "exit code 0 ($((SECONDS - started)) s)"
