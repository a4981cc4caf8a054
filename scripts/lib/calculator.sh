# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The calculator's own steps in the scripts that drive the real program on a private X server
# (the end-to-end tests, the screenshots): starting it in a home of its own, typing the operands,
# the log it must save, failing with its output and a picture of the screen, a clean exit.
#
# Source it from a bash script that runs with `set -euo pipefail`; it sources
# scripts/lib/xvfb.sh, the display and the window manager, itself.

# shellcheck source=SCRIPTDIR/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# start_private_program DIR LOCALE PROGRAM: starts PROGRAM on the private X server with a home of
# its own under DIR (make_private_home) and the locale LOCALE, its output in DIR/trov.log; sets
# program_pid and kills the program on exit.
program_pid=''
start_private_program() {
    make_private_home "$1"
    env -u WAYLAND_DISPLAY -u SESSION_MANAGER HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" \
        XDG_RUNTIME_DIR="$1/runtime" LC_ALL="$2" QT_QPA_PLATFORM=xcb \
        "$3" >"$1/trov.log" 2>&1 &
    program_pid=$!
    on_exit_kill "$program_pid"
}

# use_program_failure SHOT: makes fail end the test with its message, the program's output
# and, where TROV_E2E_ARTIFACTS names a folder, a picture of the screen as SHOT.png there; a wait
# then fails through it, and also as soon as the program ($trov_pid, once set) has ended.
use_program_failure() {
    failure_shot=$1
    trov_pid=''
    wait_for_timed_out() { fail "timed out after $1 s waiting for $2"; }
    wait_for_check() {
        [[ -z $trov_pid ]] || kill -0 "$trov_pid" 2>/dev/null || fail "the program ended early"
    }
}
fail() {
    echo "FAIL: $*" >&2
    if [[ -s $work/trov.log ]]; then
        echo "program output:" >&2
        sed 's/^/  /' "$work/trov.log" >&2
    fi
    if [[ -n ${TROV_E2E_ARTIFACTS:-} && -n $display && -n ${failure_shot:-} ]]; then
        mkdir -p "$TROV_E2E_ARTIFACTS"
        import -window root "$TROV_E2E_ARTIFACTS/$failure_shot.png" 2>/dev/null &&
            echo "screenshot: $TROV_E2E_ARTIFACTS/$failure_shot.png" >&2
    fi
    exit 1
}

# type_operands: types A = 2 into Edit1, which has the focus with its "0" selected (so typing
# replaces it), Tab to Edit2 and B = 3 there. The focus stays in Edit2; one Tab more reaches
# "Считать".
type_operands() {
    xdotool type --delay 30 '2'
    xdotool key Tab
    xdotool type --delay 30 '3'
}

# write_expected_log SEPARATOR FILE: writes FILE with the result log of A = 2 and B = 3 as the
# program saves it: six lines in code page 1251, each ended by CR LF, the quotient written with
# SEPARATOR.
write_expected_log() {
    printf '%s\r\n' 'число A=2' 'число B=3' '5 - сумма' '-1 - разность' '6 - произведение' \
        "0${1}666666666666667 - частное" | iconv -f UTF-8 -t CP1251 >"$2"
}

# expect_same_bytes EXPECTED SAVED: fails, showing the bytes of both, unless the file SAVED
# holds exactly the bytes of EXPECTED.
expect_same_bytes() {
    cmp -s "$1" "$2" && return 0
    echo "expected bytes:" >&2
    od -An -c "$1" >&2
    echo "saved bytes:" >&2
    od -An -c "$2" >&2
    fail "the saved file $2 differs from the result log"
}

# expect_clean_exit SECONDS WHAT: waits up to SECONDS for the program ($trov_pid) to end after
# WHAT and fails unless it ended with exit code 0.
expect_clean_exit() {
    ended() { ! kill -0 "$trov_pid" 2>/dev/null; }
    wait_for "$1" "the program to end after $2" ended
    local status=0
    wait "$trov_pid" || status=$?
    on_exit_forget "$trov_pid"
    trov_pid=''
    ((status == 0)) || fail "the program ended with exit code $status, not 0"
}
