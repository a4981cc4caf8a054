# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Pieces shared by the scripts that run programs on a private X server: a work folder and
# processes that go away on exit, a bounded wait, an Xvfb of its own, a window manager, finding
# and focusing a window. The calculator's own steps are in scripts/lib/calculator.sh.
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
