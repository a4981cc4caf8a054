#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The Windows program in wine's own desktop (the virtual desktop, one X window holding every
# Windows window, with no window manager to tidy up), on a private X server, driven by real X
# input events and watched from inside the desktop by tests/e2e/wine_probe.c:
#
# - "Сохранить" opens the system's own save dialog (a "#32770" dialog window, not Qt's widget),
#   owned by the main window, placed centred across the main window's monitor and a third of
#   the spare height down, with the program's title, "trov_resault" in its file-name box,
#   the one file type "*.txt", and the program's working folder; a name typed without an
#   extension is saved with ".txt"; the next save opens with the name saved under, in its
#   folder.
# - Every message box is owned by the main window, so the program has one taskbar button
#   while a box is open: the error box of a calculation and the error box of a save that fails
#   right after the dialog has closed.
# - The program writes nothing into the registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are
#   the same after two saves and the end of the program as before its start, but for the
#   system dialog's own list of recent folders (kept by the system for every program that uses
#   it) and Qt's file-dialog key in particular is not there.
#
# Usage: wine_desktop.sh ZIP [LOCALE SEPARATOR]
#   ZIP        the program's zip (build-windows/TROV-<version>-win64.zip)
#   LOCALE     the locale wine runs in (default ru_RU.UTF-8)
#   SEPARATOR  that locale's decimal separator (default ",")
# Exits 77 (skipped) when wine or the MinGW-w64 C compiler (for the probe) is not installed.
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot on failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$root/scripts/lib/calculator.sh"
# shellcheck source=SCRIPTDIR/../../scripts/lib/wine.sh
source "$root/scripts/lib/wine.sh"

zip=$(realpath "$1")
locale=${2:-ru_RU.UTF-8}
separator=${3:-,}
readonly kTitle='TROV v1.0 by YELK'
readonly kSaveDialogTitle='Посетите наш сайт - '

skip_without_wine
skip_without_wine_probe

make_work_dir wine-desktop
use_program_failure wine-desktop-screen
started=$SECONDS

start_xvfb "$work" 1280x1024x24 -noreset
start_wine "$work" "$locale"
build_wine_probe "$work/wine_probe.exe"
readonly kDesktopWidth=1024 kDesktopHeight=768
use_wine_desktop "${kDesktopWidth}x$kDesktopHeight"
echo "wine prefix and its desktop ready in $((SECONDS - started)) s"

mkdir -p "$work/app" "$work/out"
unzip -q "$zip" -d "$work/app"
program=$(find "$work/app" -name trov.exe -print -quit)
[[ -n $program ]] || fail "no trov.exe in $zip"
folder=$(dirname "$program")
export_registry "$work/registry-before"
(cd "$folder" && exec wine trov.exe) >"$work/trov.log" 2>&1 &
trov_pid=$!
on_exit_kill "$trov_pid"

# The main window: shown, unowned, a window of Qt's, with the application title.
main_window() {
    probe_windows
    main=$(awk -F'\t' -v title="$kTitle" \
        '$3 == 1 && $2 == "0" && $10 ~ /^Qt/ && $11 == title { print $1; exit }' "$work/windows")
    [[ -n $main ]]
}
wait_for 60 "the main window '$kTitle'" main_window
# Wine keeps the X keyboard focus on the window inside its desktop that is active; the main
# window is, once the focus is given to it.
wait_for 30 "the main window's X window" find_window "^${kTitle//./\\.}\$"
focus_window "$window"

# expect_one_taskbar_button WHAT: the program shows exactly one window with a taskbar button,
# the main window, while WHAT is open.
expect_one_taskbar_button() {
    probe_windows
    local buttons
    buttons=$(awk -F'\t' -v pid="$(program_process)" '$4 == 1 && $5 == pid' "$work/windows")
    [[ $(wc -l <<<"$buttons") -eq 1 && $(cut -f1 <<<"$buttons") == "$main" ]] ||
        fail "while $1 is open, the program's taskbar buttons are:" \
            "$(tr '\t\n' ' ;' <<<"$buttons")"
}
# program_process: the process id of the main window in wine.
program_process() {
    awk -F'\t' -v main="$main" '$1 == main { print $5 }' "$work/windows"
}

# error_box: true once a second window titled like the main window, the error box, is open;
# sets box to its window and box_owner to its owner.
error_box() {
    probe_windows
    box=$(awk -F'\t' -v title="$kTitle" -v main="$main" \
        '$3 == 1 && $11 == title && $1 != main { print $1 "\t" $2; exit }' "$work/windows")
    [[ -n $box ]] || return 1
    box_owner=${box#*	}
    box=${box%%	*}
}

# expect_owned_box WHAT: the open error box is owned by the main window and the program still
# has one taskbar button; then Return closes it.
expect_owned_box() {
    [[ $box_owner == "$main" ]] ||
        fail "$1: the error box $box is owned by '$box_owner', not by the main window $main"
    expect_one_taskbar_button "$1"
    xdotool key Return
    box_closed() { probe_windows && ! grep -q "^$box	" "$work/windows"; }
    wait_for 20 "$1 to close" box_closed
}

# --- The calculation's error box ------------------------------------------------------------
xdotool type --delay 30 'x'
xdotool key Tab Tab space
wait_for 30 "the calculation's error box" error_box
expect_owned_box "the calculation's error box"

# --- The system's save dialog, the first time ----------------------------------------------
# save_dialog: true once the system's save dialog is open; sets dialog, and its controls in
# $work/dialog.
save_dialog() {
    probe_windows
    dialog=$(awk -F'\t' -v title="^$kSaveDialogTitle" '$3 == 1 && $11 ~ title {
        print $1 "\t" $2 "\t" $10 "\t" $6 "\t" $7 "\t" $8 "\t" $9; exit }' "$work/windows")
    [[ -n $dialog ]] && wine "$probe" controls "${dialog%%	*}" >"$work/dialog" 2>/dev/null
}
# control ID: the text of the visible control ID of the dialog.
control() {
    awk -F'\t' -v id="$1" '$1 == id && $3 == 1 { print $6; exit }' "$work/dialog"
}
# open_save_dialog KEYS...: presses "Сохранить" with KEYS, and checks that the dialog is the
# system's, owned by the main window, and placed on the main window's monitor (the whole
# desktop here) centred across and a third of the spare height down.
open_save_dialog() {
    xdotool key "$@"
    wait_for 30 "the save dialog '$kSaveDialogTitle...'" save_dialog
    local handle owner kind left top width height
    IFS=$'\t' read -r handle owner kind left top width height <<<"$dialog"
    dialog=$handle
    [[ $kind == '#32770' ]] || fail "the save dialog is a '$kind' window, not the system's dialog"
    [[ $owner == "$main" ]] || fail "the save dialog is owned by '$owner', not the main window"
    local expected="$(((kDesktopWidth - width) / 2)),$(((kDesktopHeight - height) / 3))"
    [[ "$left,$top" == "$expected" ]] ||
        fail "the ${width}x$height save dialog is at $left,$top, not at $expected"
    expect_one_taskbar_button "the save dialog"
}
# save_as NAME: pastes the Windows path NAME into the dialog's file-name box and confirms it.
# xdotool cannot type letters that wine's keyboard layout lacks.
save_as() {
    printf '%s' "$1" | xclip -selection clipboard 2>/dev/null
    xdotool key ctrl+a ctrl+v Return
    dialog_closed() { probe_windows && ! grep -q "^$dialog	" "$work/windows"; }
    wait_for 20 "the save dialog to close" dialog_closed
}

# A = 2 and B = 3 (the "x" before is replaced), "Считать", then the dialog.
xdotool key shift+Tab shift+Tab ctrl+a
type_operands
xdotool key Tab space
write_expected_log "$separator" "$work/expected"
# Two Tabs on from "Считать", past "Выход".
open_save_dialog Tab Tab space
# The controls of the system's dialog: the folder list (1137), the file-name box (1148) and the
# file-type list (1136).
[[ $(control 1148) == trov_resault ]] ||
    fail "the file-name box holds '$(control 1148)', not 'trov_resault'"
[[ $(control 1136) == '*.txt' ]] || fail "the file type is '$(control 1136)', not '*.txt'"
[[ $(control 1137) == "$(basename "$folder")" ]] ||
    fail "the dialog opens in '$(control 1137)', not the working folder $(basename "$folder")"
# A name without an extension: the system appends ".txt".
save_as "$(windows_path "$work/out/отчёт")"
saved() { [[ -f $work/out/отчёт.txt ]]; }
wait_for 20 "$work/out/отчёт.txt to be written" saved
expect_same_bytes "$work/expected" "$work/out/отчёт.txt"

# --- The second time: the last name, in its folder; a save that fails --------------------
# The focus is back on "Сохранить".
open_save_dialog space
[[ $(control 1148) == отчёт.txt && $(control 1137) == out ]] ||
    fail "the second save opens with '$(control 1148)' in '$(control 1137)', not отчёт.txt in out"
save_as "$(windows_path "$work/missing/log.txt")"
wait_for 30 "the save's error box" error_box
expect_owned_box "the failed save's error box"

# --- The end, and the registry ---------------------------------------------------------------
# The focus is back on "Сохранить"; Shift+Tab reaches "Выход".
xdotool key shift+Tab space
expect_clean_exit 30 "'Выход'"
export_registry "$work/registry-after"
! wine reg query 'HKCU\Software\QtProject' >/dev/null 2>&1 ||
    fail "the program left HKCU\\Software\\QtProject in the registry"
registry_changes "$work/registry-before" "$work/registry-after" >"$work/registry-changes"
keep_registry_changes
[[ ! -s $work/registry-changes ]] ||
    fail "the program changed the registry: $(head -n 8 "$work/registry-changes" | tr '\n' ' ')"
echo "PASS: in wine's desktop ($locale): the system's save dialog, owned boxes, one taskbar" \
    "button, nothing in the registry ($((SECONDS - started)) s)"
