#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Drives the test run's stage runner (scripts/lib/stages.sh) with made-up stages that pass, fail,
# skip with a reason and leave a mark, and checks: every chosen stage runs, in the order given,
# the ones after a failing stage too; the table names each stage's result and the skip's last
# reason; the exit status is non-zero exactly when a stage failed; --list names the stages in
# order; an unknown stage runs nothing; a failed preparation still runs the stages.
# Usage: stages_test.sh SOURCE_ROOT
set -uo pipefail
source_root=$1
# shellcheck source=SCRIPTDIR/frame.sh
source "$source_root/tests/scripts/frame.sh" stages

# run CASE ARGUMENTS...: runs the stages in a fresh folder (the stages' root) and a subshell;
# leaves the output in $work/CASE.out and the exit status in status.
run() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    (
        root=$work/$name
        # shellcheck source=SCRIPTDIR/../../scripts/lib/stages.sh
        source "$source_root/scripts/lib/stages.sh"
        stage ok "passes" "echo fine"
        stage broken "fails" "echo going wrong; exit 3"
        stage skipper "skips" "echo 'SKIP: first reason'; echo 'SKIP: no widget here'; exit 77"
        stage marker "leaves a mark" "echo \$PWD >>marks"
        [[ -z ${prepare:-} ]] || before_stages() { eval "$prepare"; }
        run_stages "$@"
    ) >"$work/$name.out" 2>&1
    status=$?
}

# expect_line CASE PATTERN: the output of CASE has a line matching the extended regex PATTERN.
expect_line() {
    grep -qE -- "$2" "$work/$1.out" || fail "$1: no line like '$2' in: $(cat "$work/$1.out")"
}

run all
((status == 1)) || fail "all: exit status $status, expected 1 (a stage failed)"
expect_line all '^ok +[0-9]+ s  passed$'
expect_line all '^broken +[0-9]+ s  failed \(exit 3; log: build-stages/broken.log\)$'
expect_line all '^skipper +[0-9]+ s  skipped: no widget here$'
expect_line all '^marker +[0-9]+ s  passed$'
expect_line all '^stages: 2 passed, 1 failed, 1 skipped$'
[[ $(cat "$work/all/marks" 2>/dev/null) == "$work/all" ]] ||
    fail "all: the stage after the failing one did not run once in the stages' root"
grep -q 'going wrong' "$work/all/build-stages/broken.log" 2>/dev/null ||
    fail "all: the failing stage's output is not in its log"
order=$(sed -n 's/^\(ok\|broken\|skipper\|marker\) .*/\1/p' "$work/all.out" | tr '\n' ' ')
[[ $order == "ok broken skipper marker " ]] || fail "all: table rows in the order '$order'"

run chosen marker ok
((status == 0)) || fail "chosen: exit status $status, expected 0 (no stage failed)"
order=$(sed -n 's/^\(ok\|broken\|skipper\|marker\) .*/\1/p' "$work/chosen.out" | tr '\n' ' ')
[[ $order == "marker ok " ]] || fail "chosen: ran '$order', expected the two named, in that order"

run skipped skipper
((status == 0)) || fail "skipped: exit status $status, expected 0 (a skip is no failure)"

run list --list
((status == 0)) || fail "list: exit status $status"
[[ $(cut -d' ' -f1 "$work/list.out" | tr '\n' ' ') == "ok broken skipper marker " ]] ||
    fail "list: $(cat "$work/list.out")"

run unknown ok nosuch
((status == 2)) || fail "unknown: exit status $status, expected 2 (usage)"
[[ ! -e $work/unknown/build-stages/ok.log ]] || fail "unknown: a stage ran before the error"

prepare="return 5" run prepared marker
((status == 1)) || fail "prepared: exit status $status, expected 1 (the preparation failed)"
[[ -f $work/prepared/marks ]] || fail "prepared: the stage did not run after a failed preparation"

finish "the stage runner"
