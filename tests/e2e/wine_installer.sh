#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the Windows installer under wine, in a fresh wine prefix on a private X
# server: the licence page, as the installer shows it in each language of its language dialog,
# holds TROV's licence; the language dialog's buttons speak the language selected in it;
# install as a user does, page by page, and start the program from the finish page; uninstall;
# install silently, check the installed files (the licences among them),
# the uninstall entry and the Start-menu shortcut, start the program through the shortcut, check
# that its save dialog opens in the user's Documents folder and that a save there writes nothing
# into the install folder, end it with "Выход", uninstall silently and check that everything is
# gone, the registry included (but for what the system keeps for its own save dialog). Then the same into a folder of the user's choosing that
# already holds a file of the user's, and a file the user saves among the program's files: the
# uninstaller must leave both, and their folders, in place.
#
# Usage: wine_installer.sh SETUP_EXE [ZIP [LOCALE]]
#   SETUP_EXE  the installer (build-windows/TROV-<version>-win64-setup.exe)
#   ZIP        the program's zip; when given, the installed folder must hold exactly its files,
#              byte for byte, and the uninstaller
#   LOCALE     the locale wine runs in (default C.UTF-8); the silent installer takes its
#              language from it: Russian for ru_*, English otherwise; so does the program its
#              decimal separator ("," for ru_*, "." otherwise)
# Exits 77 (skipped) when wine or the MinGW-w64 C compiler (for the probe) is not installed.
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot on failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$root/scripts/lib/calculator.sh"
# shellcheck source=SCRIPTDIR/../../scripts/lib/wine.sh
source "$root/scripts/lib/wine.sh"
# shellcheck source=SCRIPTDIR/../../scripts/lib/windows-notices.sh
source "$root/scripts/lib/windows-notices.sh"

setup=$(realpath "$1")
zip=${2:+$(realpath "$2")}
locale=${3:-C.UTF-8}
readonly kTitle='TROV v1.0 by YELK'
readonly kKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TROV'
version=$(bash "$root/scripts/build-windows.sh" --print-version)

skip_without_wine
skip_without_wine_probe

make_work_dir wine-installer
use_program_failure wine-installer-screen
started=$SECONDS

start_xvfb "$work" 1280x1024x24 -noreset
start_wine "$work" "$locale"
build_wine_probe "$work/wine_probe.exe"
echo "wine prefix ready in $((SECONDS - started)) s"
drive_c=$WINEPREFIX/drive_c
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/TROV.lnk

# run_setup ARGUMENTS...: runs the installer with /S and ARGUMENTS; it waits until it is done.
run_setup() {
    local status=0
    timeout 120 wine "$setup" /S "$@" >>"$work/setup.log" 2>&1 || status=$?
    ((status == 0)) || fail "the installer ended with exit code $status"
}

# uninstall_entry: the uninstall key's values as NAME<tab>DATA lines; fails when the key is
# missing. `reg query` prints each value as four spaces, the name, the type and the data,
# four spaces apart.
uninstall_entry() {
    wine reg query "$kKey" 2>/dev/null | tr -d '\r' |
        awk -F '    ' '/^    [^ ]/ { print $2 "\t" $4 }' >"$work/entry"
    [[ -s $work/entry ]]
}
no_uninstall_entry() { ! uninstall_entry; }

# run_uninstaller FOLDER: starts FOLDER\Uninstall.exe /S. An NSIS uninstaller copies itself to
# the temporary folder, starts the copy and returns at once; the copy removes the uninstall key
# last, so its going marks the end.
run_uninstaller() {
    local status=0
    timeout 60 wine "$(windows_path "$1")\\Uninstall.exe" /S >>"$work/setup.log" 2>&1 ||
        status=$?
    ((status == 0)) || fail "the uninstaller ended with exit code $status"
    wait_for 60 "the uninstaller to remove the uninstall key" no_uninstall_entry
}

# tree FOLDER: every file and folder under FOLDER, as relative paths in a fixed order.
tree() {
    (cd "$1" && find . -mindepth 1 | LC_ALL=C sort)
}

# --- The licence page, in each language ----------------------------------------------------
# licence_shown: clicks into the text box in the middle of the installer's page, selects all of
# it and copies it; true when the clipboard then holds TROV's licence (spaces and line ends
# aside).
licence_shown() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    xdotool key ctrl+a ctrl+c
    timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -s '[:space:]' ' ' \
        >"$work/licence-shown"
    cmp -s "$work/licence-expected" "$work/licence-shown"
}
setup_closed() { ! kill -0 "$setup_pid" 2>/dev/null; }
tr -s '[:space:]' ' ' <"$root/LICENSE" >"$work/licence-expected"
declare -A licence_titles=()
for key in Home End; do
    open_setup_licence_page "$setup" "$key"
    title=$(xdotool getwindowname "$window")
    wait_for 30 "TROV's licence on the licence page of '$title'" licence_shown
    licence_titles[$title]=1
    kill "$setup_pid"
    wait_for 30 "the installer to close" setup_closed
done
((${#licence_titles[@]} == 2)) ||
    fail "the language dialog's first and last language gave one installer: ${!licence_titles[*]}"
echo "licence page shown in: ${!licence_titles[*]}"

# --- Installed as a user does it: the language dialog, the finish page ---------------------
# Whatever the program and its installer leave in the registry shows against this.
export_registry "$work/registry-before"
# controls_of TITLE: true once a window whose title matches TITLE is shown; its controls go to
# $work/controls.
controls_of() {
    probe_windows
    local handle
    handle=$(awk -F'\t' -v title="$1" '$3 == 1 && $11 ~ title { print $1; exit }' "$work/windows")
    [[ -n $handle ]] && wine "$probe" controls "$handle" >"$work/controls" 2>/dev/null
}
# buttons_read OK CANCEL: true when the language dialog's two buttons read OK and CANCEL; what
# they read is in $buttons.
buttons_read() {
    controls_of "$kSetupLanguageTitle" || return 1
    buttons=$(awk -F'\t' '$1 == 1 { ok = $6 } $1 == 2 { cancel = $6 } END { print ok "/" cancel }' \
        "$work/controls")
    [[ $buttons == "$1/$2" ]]
}
expect_buttons() {
    wait_for 10 "the language dialog's buttons to read '$1/$2'" buttons_read "$1" "$2"
}
wine "$setup" >>"$work/setup.log" 2>&1 &
setup_pid=$!
on_exit_kill "$setup_pid"
wait_for 60 "the installer's language dialog" find_window "$kSetupLanguageTitle"
focus_window "$window"
# The language offered for the user's settings speaks in its buttons; so does each one chosen.
if [[ $locale == ru_* ]]; then
    expect_buttons 'ОК' 'Отмена'
    xdotool key End
    expect_buttons OK Cancel
    xdotool key Home
    expect_buttons 'ОК' 'Отмена'
else
    expect_buttons OK Cancel
fi
# The welcome, licence and folder pages with Enter, each once it shows (its text 1201, the
# licence 1000, the folder 1019), then the files, and Enter once they are in (the list of what
# was done, 1016, and "Next" enabled); the finish page offers to start the program, checked
# (1203).
# shown ID [TEXT]: the control ID of the installer's page is shown and enabled, checked when it
# is the check box 1203, and its text matches TEXT.
shown() {
    controls_of "$kSetupTitle" &&
        awk -F'\t' -v id="$1" -v text="${2:-}" '$1 == id && $3 == 1 && $4 == 1 && $6 ~ text &&
            (id != 1203 || $5 == 1) { found = 1 } END { exit !found }' "$work/controls"
}
xdotool key Return
wait_for 60 "the installer's main window" find_window "$kSetupTitle"
focus_window "$window"
for page in 1201 1000 1019; do
    wait_for 60 "the installer's page with the control $page" shown "$page"
    xdotool key Return
done
installed() { shown 1016 && shown 1; }
wait_for 120 "the installer to finish copying" installed
xdotool key Return
start_offered() { shown 1203 TROV; }
wait_for 120 "the finish page to offer, checked, to start TROV" start_offered
focus_window "$window"
xdotool key Return
wait_for 30 "the installer to close" setup_closed
wait_for 60 "the program started from the finish page" find_window "^${kTitle//./\\.}\$"
pid=$(xdotool getwindowpid "$window")
focus_window "$window"
# From "Edit1", three Tabs reach "Выход".
xdotool key Tab Tab Tab space
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 30 "the program to end after 'Выход'" ended
run_uninstaller "$drive_c/Program Files/TROV"
echo "installed with the language dialog and started from the finish page"

# --- Default installation for all users ---------------------------------------------------
run_setup
install=$drive_c/Program\ Files/TROV
windows_install='C:\Program Files\TROV'
mapfile -t notices < <(notice_files)
for file in trov.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll plugins/platforms/qwindows.dll \
    qt.conf README.txt Uninstall.exe "${notices[@]}"; do
    [[ -f $install/$file ]] || fail "$file is not in $install"
done
if [[ -n $zip ]]; then
    mkdir -p "$work/zip"
    unzip -q "$zip" -d "$work/zip"
    unpacked=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d -print -quit)
    diff -r -x Uninstall.exe "$unpacked" "$install" >"$work/diff" ||
        fail "the installed folder differs from the zip: $(head -n 5 "$work/diff")"
fi

# The uninstall entry: every value "Apps & features" shows, with the data expected.
uninstall_entry || fail "no uninstall entry $kKey"
size_kb=$(find "$install" -type f ! -name Uninstall.exe -printf '%s\n' |
    awk '{ s += $1 } END { print int((s + 1023) / 1024) }')
language=1033
[[ $locale == ru_* ]] && language=1049
expected_entry=(
    "DisplayName	TROV"
    "DisplayVersion	$version"
    "Publisher	YELK"
    "UninstallString	\"$windows_install\\Uninstall.exe\""
    "QuietUninstallString	\"$windows_install\\Uninstall.exe\" /S"
    "InstallLocation	$windows_install"
    "DisplayIcon	$windows_install\\trov.exe,0"
    "NoModify	0x1"
    "NoRepair	0x1"
    "EstimatedSize	$(printf '0x%x' "$size_kb")"
    "Installer Language	$language"
)
for value in "${expected_entry[@]}"; do
    grep -qxF "$value" "$work/entry" ||
        fail "uninstall entry: expected '${value/	/ = }', found: $(grep -F "${value%%	*}	" \
            "$work/entry" || echo nothing)"
done

# The Start-menu shortcut, for all users, points at the installed program.
[[ -f $shortcut ]] || fail "no Start-menu shortcut $shortcut"
strings -el "$shortcut" | grep -qxF "$windows_install\\trov.exe" ||
    fail "the Start-menu shortcut does not point at $windows_install\\trov.exe"

# Start the program as a user does, through the shortcut (wine's start opens it and returns);
# wine gives its window the program's process id.
(cd "$work" && wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\TROV.lnk') \
    >"$work/trov.log" 2>&1
wait_for 60 "the main window '$kTitle'" find_window "^${kTitle//./\\.}\$"
main=$window
pid=$(xdotool getwindowpid "$main")
focus_window "$main"
# A = 2 and B = 3, "Считать", then "Сохранить" (two Tabs on, past "Выход"), and Enter in the
# save dialog: the log goes where the dialog opened, under the name it offers.
type_operands
xdotool key Tab space
find "$install" -printf '%P %s %T@\n' | LC_ALL=C sort >"$work/install-before"
xdotool key Tab Tab space
wait_for 30 "the save dialog" find_window "^Посетите наш сайт - "
focus_window "$window"
xdotool key Return
# The user's Documents folder, as the prefix links it to a Linux folder.
documents=$(realpath "$(find "$drive_c/users" -mindepth 2 -maxdepth 2 -name Documents \
    ! -path '*/Public/*' -print -quit)")
saved_log=$documents/trov_resault.txt
saved() { [[ -f $saved_log ]]; }
wait_for 20 "the save dialog to save into the user's Documents ($saved_log)" saved
separator=.
[[ $locale == ru_* ]] && separator=,
write_expected_log "$separator" "$work/expected"
expect_same_bytes "$work/expected" "$saved_log"
find "$install" -printf '%P %s %T@\n' | LC_ALL=C sort >"$work/install-after"
diff "$work/install-before" "$work/install-after" >"$work/install-diff" ||
    fail "saving changed the install folder: $(head -n 5 "$work/install-diff")"
# The focus is back on "Сохранить"; Shift+Tab reaches "Выход".
focus_window "$main"
xdotool key shift+Tab space
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 30 "the program to end after 'Выход'" ended

run_uninstaller "$install"
[[ ! -e $install ]] || fail "the uninstaller left $install: $(tree "$install" | head -n 5)"
[[ ! -e $shortcut ]] || fail "the uninstaller left the Start-menu shortcut"
# Nothing of TROV's stays in the registry: neither the program's nor the installer's.
export_registry "$work/registry-after"
registry_changes "$work/registry-before" "$work/registry-after" >"$work/registry-changes"
keep_registry_changes
[[ ! -s $work/registry-changes ]] ||
    fail "after uninstalling, the registry still differs:" \
        "$(head -n 8 "$work/registry-changes" | tr '\n' ' ')"
echo "default installation: installed, ran, uninstalled ($((SECONDS - started)) s so far)"

# --- A folder of the user's choosing, with the user's own files ---------------------------
chosen=$drive_c/Data
mkdir -p "$chosen"
echo 'the user'"'"'s own file' >"$chosen/notes.txt"
run_setup "/D=C:\\Data"
[[ -f $chosen/trov.exe && -f $chosen/Uninstall.exe ]] || fail "nothing installed into C:\\Data"
uninstall_entry || fail "no uninstall entry after installing into C:\\Data"
grep -qxF "InstallLocation	C:\\Data" "$work/entry" || fail "InstallLocation is not C:\\Data"
echo 'saved by the user' >"$chosen/translations/saved.txt"
run_uninstaller "$chosen"
[[ -d $chosen ]] || fail "the uninstaller removed C:\\Data with the user's files in it"
printf '%s\n' ./notes.txt ./translations ./translations/saved.txt >"$work/expected-tree"
tree "$chosen" >"$work/tree"
cmp -s "$work/expected-tree" "$work/tree" ||
    fail "after uninstalling from C:\\Data, expected only the user's files; found:" \
        "$(head -n 8 "$work/tree")"
[[ ! -e $shortcut ]] || fail "the uninstaller left the Start-menu shortcut"

echo "PASS: the installer under wine ($locale): licence page shown, installed, registered," \
    "started from the Start menu, saved into Documents, uninstalled; the user's files kept" \
    "($((SECONDS - started)) s)"
