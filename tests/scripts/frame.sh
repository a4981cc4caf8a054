# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# What the script tests share. Source it with the test's short name as argument: it makes the
# scratch folder $work, removed on exit. `fail MESSAGE` counts a failed check and says why;
# `finish WHAT` ends the test: exit 1 after any failed check, else "PASS: WHAT".
work=$(mktemp -d "${TMPDIR:-/tmp}/trov-$1-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "PASS: $1"
}
