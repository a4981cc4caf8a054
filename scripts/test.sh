#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds and tests TROV in every configuration the project builds, in named stages. Each stage
# builds what it needs (from a clean clone too), so any of them runs alone; a failing stage does
# not stop the ones after it. At the end one table lists every stage that ran: passed, failed or
# skipped (with the reason the stage gave), and its time. Exits non-zero when any stage failed.
# Stages that need a locale set it themselves, so the caller's locale (or none) changes nothing.
#
# Usage: test.sh [--list | STAGE...]
#   --list  name the stages, one a line, with what each does
#   STAGE   run only these stages, in the order given (default: all, in the order listed)
# Each stage's output goes to the terminal and to build-stages/STAGE.log. A stage is skipped
# when it exits 77; its reason is its last line that starts with "SKIP:".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The stages, in the order of a whole run: name, what it checks, the command (from the
# checkout's root). Adding a stage is adding one line here.
stage_names=()
declare -A stage_about=() stage_command=()
stage() {
    stage_names+=("$1")
    stage_about[$1]=$2
    stage_command[$1]=$3
}
stage bare-root "the install step on a bare Debian 12 root: build deps, every preset's tools, the default build" "bash scripts/test-bare-root.sh"
stage werror "build with -Werror, run all tests" "cmake --workflow --preset werror"
stage asan "build with AddressSanitizer and UndefinedBehaviorSanitizer, run the tests" "cmake --workflow --preset asan"
stage arm64-core "the core for arm64 under qemu-user, the same bytes as here" "bash scripts/test-arm64.sh"
stage arm64-app "the program for arm64 under qemu-user: end-to-end tests, the same saved bytes" "bash scripts/test-arm64-app.sh"
stage debs "Debian packages for amd64 and arm64, installed and run as a user does" "bash scripts/test-debs.sh"
stage windows-core "the core for Windows under wine, the same bytes as here" "bash scripts/test-windows-core.sh"
stage windows "the Windows program (Qt for Windows built when not cached): zip, installer, under wine" "bash scripts/test-windows.sh"

usage() {
    echo "usage: $0 [--list | STAGE...]   (stages: ${stage_names[*]})" >&2
    exit 2
}

list_stages() {
    local name
    for name in "${stage_names[@]}"; do
        printf '%-13s %s\n' "$name" "${stage_about[$name]}"
    done
}

# run_stage NAME: runs the stage, its output also into its log; sets stage_result and
# stage_seconds.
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

# skip_reason LOG: the last reason the stage gave for skipping.
skip_reason() {
    local reason
    reason=$(grep -a '^SKIP:' "$1" | tail -n1)
    reason=${reason#SKIP:}
    echo "${reason# }"
}

case ${1:-} in
    --list)
        (($# == 1)) || usage
        list_stages
        exit 0
        ;;
    -*) usage ;;
esac
chosen=("$@")
((${#chosen[@]} > 0)) || chosen=("${stage_names[@]}")
for name in "${chosen[@]}"; do
    [[ -n ${stage_command[$name]:-} ]] || {
        echo "$0: no stage $name" >&2
        usage
    }
done

mkdir -p "$root/build-stages"
results=()
failed=0
counts=(0 0 0)
total_started=$SECONDS
if ! bash "$root/scripts/install-deps.sh" --windows; then
    echo "$0: installing the packages failed; the stages run all the same" >&2
    failed=1
fi
for name in "${chosen[@]}"; do
    run_stage "$name"
    results+=("$(printf '%-13s %6d s  %s' "$name" "$stage_seconds" "$stage_result")")
    case $stage_result in
        passed) ((counts[0] += 1)) ;;
        failed*)
            ((counts[1] += 1))
            failed=1
            ;;
        *) ((counts[2] += 1)) ;;
    esac
done

echo
echo "===== stages ($((SECONDS - total_started)) s in all)"
printf '%-13s %8s  %s\n' stage time result
printf '%s\n' "${results[@]}"
echo "stages: ${counts[0]} passed, ${counts[1]} failed, ${counts[2]} skipped"
exit "$failed"
