#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The real program started where no display can be opened: with DISPLAY and WAYLAND_DISPLAY
# unset, and with DISPLAY naming a display that no X server serves. Each time it prints one
# line saying that no display could be opened, and where it looked, and ends with exit code 1:
# not the toolkit's advice about reinstalling, and no abort.
#
# Usage: no_display.sh TROV
set -euo pipefail

trov=$1
failures=0

# A display number that no X server of this machine serves.
unserved_display() {
    local n
    for ((n = 700; n < 800; n++)); do
        if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
            echo ":$n"
            return
        fi
    done
    echo ":799"
}

# check NAME EXPECTED_LINE ENV...: runs the program with the environment changes ENV and checks
# its exit code and its one line of output.
check() {
    local name=$1 expected=$2 output status
    shift 2
    set +e
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" "$@" timeout 20 "$trov" 2>&1 </dev/null)
    status=$?
    set -e
    if [[ $status != 1 ]]; then
        echo "FAIL $name: exit code $status, expected 1"
        failures=$((failures + 1))
    fi
    if [[ $output != "$expected" ]]; then
        echo "FAIL $name: printed"
        printf '%s\n' "$output" | sed 's/^/    /'
        echo "  expected"
        echo "    $expected"
        failures=$((failures + 1))
    fi
    if [[ $status == 1 && $output == "$expected" ]]; then
        echo "ok   $name"
    fi
}

# A run-time folder of its own: no Wayland socket that the program could find by default.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/trov-no-display.XXXXXX")
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

unserved=$(unserved_display)
check "no DISPLAY, no WAYLAND_DISPLAY" \
    "trov: no display could be opened (DISPLAY is not set, WAYLAND_DISPLAY is not set)"
check "DISPLAY naming no server" \
    "trov: no display could be opened (DISPLAY is \"$unserved\", WAYLAND_DISPLAY is not set)" \
    DISPLAY="$unserved"
check "Wayland asked for, no compositor" \
    "trov: no display could be opened (DISPLAY is not set, WAYLAND_DISPLAY is \"wayland-trov-none\")" \
    WAYLAND_DISPLAY=wayland-trov-none QT_QPA_PLATFORM=wayland

exit $((failures > 0))
