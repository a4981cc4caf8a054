# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# A test run in named stages (scripts/test.sh). Source it, declare the stages with `stage`, then
# call `run_stages "$@"`. Each stage is a command run from $root; it passes when it exits 0, is
# skipped when it exits 77 (its reason: its last line that starts with "SKIP:") and fails
# otherwise. A failing stage does not stop the ones after it. Each stage's output goes to the
# terminal and to $root/build-stages/STAGE.log.

stage_names=()
declare -A stage_about=() stage_command=()

# stage NAME ABOUT COMMAND: declares a stage; a whole run takes them in the order declared.
stage() {
    stage_names+=("$1")
    stage_about[$1]=$2
    stage_command[$1]=$3
}

stages_usage() {
    echo "usage: $0 [--list | STAGE...]   (stages: ${stage_names[*]})" >&2
    exit 2
}

list_stages() {
    local name
    for name in "${stage_names[@]}"; do
        printf '%-13s %s\n' "$name" "${stage_about[$name]}"
    done
}

# skip_reason LOG: the last reason the stage gave for skipping.
skip_reason() {
    local reason
    reason=$(grep -a '^SKIP:' "$1" | tail -n1)
    reason=${reason#SKIP:}
    echo "${reason# }"
}

# run_stage NAME: runs the stage; sets stage_result and stage_seconds.
run_stage() {
    local name=$1 log=$root/build-stages/$1.log started=$SECONDS status
    echo
    echo "===== stage $name: ${stage_about[$name]}"
    (cd "$root" && bash -c "${stage_command[$name]}") 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    stage_seconds=$((SECONDS - started))
    case $status in
        0) stage_result=passed ;;
        77) stage_result="skipped: $(skip_reason "$log")" ;;
        *) stage_result="failed (exit $status; log: build-stages/$name.log)" ;;
    esac
    echo "===== stage $name: $stage_result, $stage_seconds s"
}

# run_stages [--list | STAGE...]: lists the stages, or runs the ones named (all by default),
# then prints the table; returns 1 when any stage failed. Where the caller defines the function
# before_stages, it runs first; its failure counts as a failure, the stages run all the same.
run_stages() {
    case ${1:-} in
        --list)
            (($# == 1)) || stages_usage
            list_stages
            return 0
            ;;
        -*) stages_usage ;;
    esac
    local chosen=("$@") name results=() failed=0 passed=0 failures=0 skipped=0
    local started=$SECONDS
    ((${#chosen[@]} > 0)) || chosen=("${stage_names[@]}")
    for name in "${chosen[@]}"; do
        [[ -n ${stage_command[$name]:-} ]] || {
            echo "$0: no stage $name" >&2
            stages_usage
        }
    done
    mkdir -p "$root/build-stages"
    if declare -F before_stages >/dev/null && ! before_stages; then
        echo "$0: the preparation failed; the stages run all the same" >&2
        failed=1
    fi
    for name in "${chosen[@]}"; do
        run_stage "$name"
        results+=("$(printf '%-13s %6d s  %s' "$name" "$stage_seconds" "$stage_result")")
        case $stage_result in
            passed) passed=$((passed + 1)) ;;
            failed*) failures=$((failures + 1)) failed=1 ;;
            *) skipped=$((skipped + 1)) ;;
        esac
    done
    echo
    echo "===== stages ($((SECONDS - started)) s in all)"
    printf '%-13s %8s  %s\n' stage time result
    printf '%s\n' "${results[@]}"
    echo "stages: $passed passed, $failures failed, $skipped skipped"
    return "$failed"
}
