#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program under a window manager (openbox) on a private X server,
# for what needs a real X server: the clipboard and the primary selection, keys as the
# keyboard sends them, the title bar buttons, and the files the program leaves behind.
#   - a number copied with its line end ("42\n") and pasted into A gives A = 42, and one copied
#     after a line break ("\r\n3\r\n") and pasted into B gives B = 3;
#   - Alt+F in an edit box types nothing;
#   - a double click on a result offers its number to middle-click pastes;
#   - the windows ask the window manager for no minimise and no maximise button, and openbox
#     offers no maximise (it offers minimise all the same);
#   - a save writes exactly the result log of 42 and 3 where it was aimed, and no file in the
#     program's home; "Выход" ends the program with exit code 0.
#
# Usage: hands_on_the_desktop.sh TROV
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot and the program's output on failure,
# TROV_E2E_SCREENSHOTS to a folder to keep a picture of the menu bar made active by Alt.
# Runs in a private D-Bus session of its own. Exits 77 (skipped) when openbox, xclip or
# dbus-run-session is missing.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
readonly kTitle='^TROV v1\.0 by YELK$'
readonly kSaveDialogTitle='^Посетите наш сайт - '

for tool in openbox xclip; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

# A desktop runs a session bus; without one, the D-Bus library would start one itself and note
# its address in ~/.dbus, which is no file of the program's.
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
    command -v dbus-run-session >/dev/null || {
        echo "SKIP: dbus-run-session is not installed (package dbus)"
        exit 77
    }
    exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

make_work_dir e2e-hands
use_program_failure hands-screen

# offer_clipboard TEXT: makes xclip own the clipboard with TEXT until the script ends.
offer_clipboard() {
    printf '%s' "$1" >"$work/clipboard"
    xclip -quiet -selection clipboard -i "$work/clipboard" >/dev/null 2>&1 &
    on_exit_kill "$!"
    sleep 0.3
}

# check_no_wm_buttons WINDOW WHAT: the window asks the window manager for no minimise and no
# maximise, in functions and in decorations, and no maximise is offered (its size is fixed).
# openbox offers minimise all the same: it does not let motif hints take buttons away.
check_no_wm_buttons() {
    local hints actions
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS)
    [[ $hints == *" = "* ]] || fail "$2 sets no _MOTIF_WM_HINTS: $hints"
    # flags, functions, decorations: flag 1 says the functions are given, 2 the decorations;
    # a function or decoration set with bit 1 (ALL) would mean "all but those".
    # MWM_FUNC_MINIMIZE 8, MWM_FUNC_MAXIMIZE 16; MWM_DECOR_MINIMIZE 32, MWM_DECOR_MAXIMIZE 64.
    local fields
    IFS=', ' read -r -a fields <<<"${hints#*= }"
    local flags=$((fields[0])) functions=$((fields[1])) decorations=$((fields[2]))
    ((flags & 1 && flags & 2)) || fail "$2 gives no functions or decorations: $hints"
    ((!(functions & (1 | 8 | 16)))) || fail "$2 asks for the minimise or maximise function: $hints"
    ((!(decorations & (1 | 32 | 64)))) || fail "$2 asks for a minimise or maximise box: $hints"
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$2: openbox offers no close: $actions"
    [[ $actions != *MAXIMIZE* ]] || fail "$2: the window manager offers maximise: $actions"
}

start_xvfb "$work" 1280x1024x24 -noreset
start_openbox "$work" --config-file /dev/null
start_private_program "$work" C.UTF-8 "$trov"
trov_pid=$program_pid
wait_for 60 "the main window" find_window "$kTitle"
main=$window
wait_for 10 "openbox to manage the main window" \
    eval '[[ $(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS) == *ACTION* ]]'
focus_window "$main"
check_no_wm_buttons "$main" "the main window"

# field_is TEXT WHAT: the edit box with the focus holds exactly TEXT, as Ctrl+A and Ctrl+C copy
# it to the clipboard. (An empty box copies nothing: the clipboard then keeps a text no box
# holds.)
field_is() {
    offer_clipboard '(nothing copied)'
    xdotool key ctrl+a ctrl+c
    copied_is() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }
    wait_for 5 "$2 to hold '$1' (it holds '$(xclip -o -selection clipboard 2>/dev/null || true)')" \
        copied_is "$1"
}

# A copied with its line end, pasted over the selected "0"; then Alt+F and Alt+Shift+Ф, which
# type nothing. B copied after a line break, pasted over its selected "0".
offer_clipboard $'42\n'
xdotool key ctrl+v
xdotool key End alt+f alt+shift+Cyrillic_ef
field_is 42 "A after the paste and Alt+F"
xdotool key Tab
offer_clipboard $'\r\n3\r\n'
xdotool key ctrl+v
field_is 3 "B after the paste"
xdotool key Tab space

# Alt alone makes the menu bar active; the picture shows it.
if [[ -n ${TROV_E2E_SCREENSHOTS:-} ]]; then
    mkdir -p "$TROV_E2E_SCREENSHOTS"
    xdotool key alt
    sleep 0.5
    import -window "$main" "$TROV_E2E_SCREENSHOTS/menu-bar-active.png"
    xdotool key Escape
    sleep 0.3
fi

# A double click on the quotient (Label6 at 16, 73 in GroupBox2 at 184, 8) offers its number
# to middle-click pastes.
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_bar=$((HEIGHT - 144))
xdotool mousemove --window "$main" $((184 + 16 + 8)) $((menu_bar + 8 + 73 + 6))
xdotool click --repeat 2 --delay 60 1
primary_is_quotient() { [[ $(xclip -o -selection primary 2>/dev/null) == 14 ]]; }
wait_for 5 "the primary selection to hold the quotient (it holds '$(xclip -o -selection primary 2>/dev/null || true)')" \
    primary_is_quotient

# The error box and the About window ask for no minimise or maximise either.
focus_window "$main"
xdotool key F10 Right Return Return
wait_for 10 "the About window" find_window '^О программе$'
check_no_wm_buttons "$window" "the About window"
xdotool key Return

# One save: the log goes where it was aimed, and nothing else is written into the home.
mkdir -p "$work/out"
target=$work/out/result.txt
focus_window "$main"
xdotool key F10 Return Down Down Return
wait_for 15 "the save dialog" find_window "$kSaveDialogTitle"
focus_window "$window"
xdotool key ctrl+a
xdotool type --delay 20 "$target"
xdotool key Return
saved() { [[ -s $target ]]; }
wait_for 10 "$target to be written" saved
sleep 0.3
printf '%s\r\n' 'число A=42' 'число B=3' '45 - сумма' '39 - разность' '126 - произведение' \
    '14 - частное' | iconv -f UTF-8 -t CP1251 >"$work/expected"
expect_same_bytes "$work/expected" "$target"

# A rejected operand: the error box. (A click into A: the result label clicked above has the
# focus.)
focus_window "$main"
xdotool mousemove --window "$main" $((40 + 20)) $((menu_bar + 32 + 10)) click 1
xdotool key ctrl+a
xdotool type --delay 30 'x'
xdotool key Tab Tab space
wait_for 10 "the error box" eval \
    'window=$(xdotool search --onlyvisible --name "$kTitle" | grep -vx "$main" | head -n 1); [[ -n $window ]]'
check_no_wm_buttons "$window" "the error box"
xdotool key Return

# "Выход" from the menu (Up from "Считать" wraps round to it); nothing the program wrote
# stays in its home.
focus_window "$main"
xdotool key F10 Return Up Return
expect_clean_exit 10 "'Выход'"
left=$(cd "$work/home" && find . -type f | sort)
[[ -z $left ]] || fail "the program left files in its home: $(tr '\n' ' ' <<<"$left")"
echo "PASS: pasted line breaks dropped, the exact log saved, exit code 0, Alt+F typed nothing, the double-clicked result reached the primary selection, no minimise or maximise, no files left"
