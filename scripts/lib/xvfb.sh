# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Pieces shared by the scripts that run programs on a private X server: a work folder and
# processes that go away on exit, a bounded wait, an Xvfb of its own, finding a window.
#
# Source it from a bash script that runs with `set -euo pipefail`:
#   source "$root/scripts/lib/xvfb.sh"
# Sourcing only defines the functions below, sets display='' and installs an EXIT trap that
# kills the registered processes (the last registered first, each waited for) and then removes
# the registered folders. A script that needs an EXIT trap of its own registers with it instead.

on_exit_pids=()
on_exit_dirs=()
display=''

# on_exit_kill PID: kills PID (and waits for it) when the script ends.
on_exit_kill() {
    on_exit_pids+=("$1")
}

# on_exit_forget PID: PID has been waited for already; leave it alone on exit.
on_exit_forget() {
    local kept=() pid
    for pid in "${on_exit_pids[@]}"; do
        [[ $pid == "$1" ]] || kept+=("$pid")
    done
    on_exit_pids=("${kept[@]}")
}

# on_exit_remove DIR: removes DIR and all in it when the script ends.
on_exit_remove() {
    on_exit_dirs+=("$1")
}

run_exit_actions() {
    local i pid
    for ((i = ${#on_exit_pids[@]} - 1; i >= 0; i--)); do
        pid=${on_exit_pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for ((i = 0; i < ${#on_exit_dirs[@]}; i++)); do
        rm -rf "${on_exit_dirs[i]}"
    done
}
trap run_exit_actions EXIT

# make_work_dir NAME: sets work to a new folder trov-NAME.XXXXXX under TMPDIR (or /tmp),
# removed on exit.
make_work_dir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/trov-$1.XXXXXX")
    on_exit_remove "$work"
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds. After each
# failed try it runs wait_for_check; once SECONDS have passed it runs wait_for_timed_out
# SECONDS WHAT and ends the script with exit code 1. A script may define both functions anew
# after sourcing this file: by default the check does nothing and the time-out says
# "<script>: timed out waiting for WHAT".
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            wait_for_timed_out "$seconds" "$what"
            exit 1
        fi
        wait_for_check
        sleep 0.05
    done
}

wait_for_check() {
    :
}

wait_for_timed_out() {
    echo "${0##*/}: timed out waiting for $2" >&2
}

# start_xvfb DIR SIZE [ARGUMENTS...]: starts a private X server with one screen of SIZE
# (WIDTHxHEIGHTxDEPTH) and the given further arguments, killed on exit. -displayfd picks a
# free display number and reports it once the server is ready; this waits up to 15 s for it,
# then sets display to ":N" and exports it as DISPLAY. The server's output goes to
# DIR/xvfb.log.
start_xvfb() {
    local dir=$1 size=$2
    shift 2
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$dir/display" 2>"$dir/xvfb.log" &
    on_exit_kill "$!"
    wait_for 15 "Xvfb to start" test -s "$dir/display"
    display=:$(head -n 1 "$dir/display")
    export DISPLAY=$display
}

# make_private_home DIR: creates DIR/home and DIR/runtime (the latter private to the user),
# for a program that must read and write none of the user's own settings.
make_private_home() {
    mkdir -p "$1/home" "$1/runtime"
    chmod 700 "$1/runtime"
}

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

# start_openbox WORK [ARG...]: starts openbox on the display and waits until it manages the
# screen (it names itself on the root window), so that a window mapped afterwards is framed
# rather than left unmanaged.
start_openbox() {
    local log=$1/openbox.log
    shift
    openbox --sm-disable "$@" >"$log" 2>&1 &
    on_exit_kill "$!"
    wait_for 30 "openbox to manage the screen" \
        eval '[[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]'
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

# focus_window WINDOW: gives WINDOW the keyboard focus by hand, as there is no window manager.
focus_window() {
    xdotool mousemove --window "$1" 20 20
    xdotool windowfocus --sync "$1"
}

# find_window TITLE-REGEX: sets window to the first visible window whose title matches;
# fails if there is none.
window=''
find_window() {
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n $window ]]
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
