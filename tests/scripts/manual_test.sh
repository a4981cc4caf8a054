#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The manual page as man shows it: it renders without a warning, and what it says of the
# locale is what the program does on Linux, where the locale comes from the environment the
# program is started with and no desktop announces a change of it to a running program. So the
# page says that the locale is read once, at start, and promises no second reading.
#
# Usage: manual_test.sh SOURCE_DIR
set -euo pipefail

page=$1/packaging/trov.1
if ! command -v groff >/dev/null; then
    echo "SKIP: groff is not installed"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

warnings=$(groff -k -man -ww -z -Tutf8 "$page" 2>&1) || fail "groff could not render $page"
[[ -z $warnings ]] || fail "groff warns: $warnings"

# The ENVIRONMENT section as text, lines joined.
environment=$(groff -k -man -Tutf8 -P-cbou "$page" 2>/dev/null |
    sed -n '/^ENVIRONMENT/,/^[A-Z][A-Z]*$/p' | tr -s ' \n' ' ')
grep -q 'read once, at start' <<<"$environment" ||
    fail "ENVIRONMENT does not say that the locale is read once, at start: $environment"
if grep -Eqi 'announce|again when|while (it|trov) runs' <<<"$environment"; then
    fail "ENVIRONMENT promises that a running program follows a change: $environment"
fi

if ((failures == 0)); then
    echo "ok: the manual renders and says when the locale is read"
fi
exit $((failures > 0))
