#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program on a desktop that announces no session bus: no
# DBUS_SESSION_BUS_ADDRESS and no bus socket in the run-time folder, with dbus-launch installed,
# which the D-Bus library would use to start a bus of its own ("autolaunch"). The program
# starts, calculates and ends with exit code 0, and leaves nothing behind: no process that
# still runs with its home, and nothing in that fresh home.
#
# Usage: no_session_bus.sh TROV
# Set TROV_E2E_ARTIFACTS to a folder to keep a screenshot and the program's output on failure.
# Exits 77 (skipped) when dbus-launch is missing: without it nothing could be started behind
# the program's back, and the run would show nothing.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/calculator.sh"

trov=$1
readonly kTitle='^TROV v1\.0 by YELK$'

if ! command -v dbus-launch >/dev/null; then
    echo "SKIP: dbus-launch is not installed (package dbus-x11), so no bus could be autolaunched"
    exit 77
fi

make_work_dir e2e-no-bus
use_program_failure no-bus-screen
unset DBUS_SESSION_BUS_ADDRESS

# The processes of this user that run with HOME set to $1, one "PID NAME" a line: what the
# program started with its environment and left running.
processes_with_home() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "HOME=$1"; then
            echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
        fi
    done
}

start_xvfb "$work" 1280x1024x24 -noreset
start_private_program "$work" C.UTF-8 "$trov"
trov_pid=$program_pid
wait_for 60 "the main window" find_window "$kTitle"
main=$window
focus_window "$main"
type_operands
xdotool key Tab space

# "Выход" from the menu: F10, then Up from "Считать" wraps round to it.
xdotool key F10 Return Up Return
expect_clean_exit 10 "'Выход'"

left=$(processes_with_home "$work/home")
if [[ -n $left ]]; then
    # Ended here, so that nothing outlives the test either.
    kill $(cut -d' ' -f1 <<<"$left") 2>/dev/null || true
    fail "processes started by the program still run: $(tr '\n' ' ' <<<"$left")"
fi
written=$(cd "$work/home" && find . -mindepth 1 | sort)
[[ -z $written ]] || fail "the program wrote into its fresh home: $(tr '\n' ' ' <<<"$written")"
echo "PASS: no session bus announced, none started; ended with exit code 0, nothing left behind"
