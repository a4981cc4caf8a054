#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# End-to-end run of the real program with a real assistive-technology client: the AT-SPI
# registry on a private D-Bus session, and a pyatspi listener in the place of a screen reader.
# After "Считать" (pressed from the keyboard, the focus staying on the button) the client must
# receive a notification that shows, whose name is the four results; after a calculation that
# fails at the quotient, one with the results that stand. A screen reader speaks such a
# notification as it appears, without the focus moving.
#
# Usage: screen_reader.sh TROV
# Exits 77 (skipped) when dbus-run-session, the AT-SPI bus launcher or pyatspi is missing, or
# when the accessibility bus does not start.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
trov=$1

skip() {
    echo "SKIP: $*"
    exit 77
}

# The system's Python, which the Debian package of pyatspi serves (another python3 may come
# first on PATH).
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3

launcher=''
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $candidate ]] && launcher=$candidate && break
done
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (package dbus)"
[[ -n $launcher ]] || skip "the AT-SPI bus launcher is not installed (package at-spi2-core)"
$python -c 'import pyatspi' 2>/dev/null || skip "pyatspi is not installed (package python3-pyatspi)"

# Everything below runs inside a private session bus of its own.
if [[ -z ${TROV_E2E_IN_SESSION:-} ]]; then
    export TROV_E2E_IN_SESSION=1 TROV_E2E_LAUNCHER=$launcher TROV_E2E_PYTHON=$python
    exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

# shellcheck source=SCRIPTDIR/../../scripts/lib/calculator.sh
source "$here/../../scripts/lib/calculator.sh"
readonly kTitle='^TROV v1\.0 by YELK$'
make_work_dir e2e-atspi
trov_pid=''

fail() {
    echo "FAIL: $*" >&2
    echo "events heard:" >&2
    sed 's/^/  /' "$work/events" >&2 || true
    if [[ -s $work/trov.log ]]; then
        echo "program output:" >&2
        sed 's/^/  /' "$work/trov.log" >&2
    fi
    exit 1
}
wait_for_timed_out() { fail "timed out after $1 s waiting for $2"; }
wait_for_check() {
    [[ -z $trov_pid ]] || kill -0 "$trov_pid" 2>/dev/null || fail "the program ended early"
}

start_xvfb "$work" 1280x1024x24 -noreset
"$TROV_E2E_LAUNCHER" --launch-immediately >"$work/at-spi.log" 2>&1 &
on_exit_kill "$!"
a11y_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
deadline=$((SECONDS + 10))
until a11y_bus_up; do
    ((SECONDS < deadline)) || skip "the AT-SPI bus did not start: $(tr '\n' ' ' <"$work/at-spi.log")"
    sleep 0.1
done

"$TROV_E2E_PYTHON" "$here/atspi_listener.py" "$work/events" 2>"$work/listener.log" &
on_exit_kill "$!"
listening() { grep -qx ready "$work/events" 2>/dev/null; }
deadline=$((SECONDS + 15))
until listening; do
    ((SECONDS < deadline)) || skip "the AT-SPI listener did not start: $(tr '\n' ' ' <"$work/listener.log")"
    sleep 0.1
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_private_program "$work" C.UTF-8 "$trov"
trov_pid=$program_pid
wait_for 60 "the main window" find_window "$kTitle"
main=$window
focus_window "$main"
# The focused control is announced when it gets the focus: the program talks to the client.
wait_for 15 "the focus on the operand box A" grep -q $'^focus:\t.*\tЧисло A$' "$work/events"

# heard_notification TEXT: a notification named TEXT has been shown.
heard_notification() {
    grep -qxF $'object:state-changed:showing\t1\tnotification\t'"$1" "$work/events"
}

type_operands
xdotool key Tab
wait_for 10 "the focus on \"Считать\"" grep -q $'^focus:\t.*\tСчитать$' "$work/events"
: >"$work/events.before"
cp "$work/events" "$work/events.before"
xdotool key space
results='5 - сумма, -1 - разность, 6 - произведение, 0.666666666666667 - частное'
wait_for 10 "a notification of the results" heard_notification "$results"
# The focus did not move to tell of them.
new_focus=$(diff "$work/events.before" "$work/events" | grep -c $'^> focus:' || true)
((new_focus == 0)) || fail "the focus moved after \"Считать\""

# B = 0: the sum, the difference and the product stand, then the division fails; the results
# that stand are told too (the quotient still shows the last one).
xdotool key shift+Tab ctrl+a
xdotool type --delay 30 '0'
xdotool key Tab space
standing='2 - сумма, 2 - разность, 0 - произведение, 0.666666666666667 - частное'
wait_for 10 "a notification of the results that stand" heard_notification "$standing"
echo "PASS: the results reached the AT-SPI client as a notification, the focus staying on the button"
