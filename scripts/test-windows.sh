#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds the Windows program (scripts/build-windows.sh), checks that its zip lists TROV's
# licence and the third-party notices, and runs its end-to-end test under wine,
# in an English and a Russian user locale, then its test in wine's own desktop (the system's
# save dialog, owned message boxes, nothing in the registry) and the installer's end-to-end
# test (language dialog, finish page, install, start from the Start menu, uninstall) in the
# Russian one. Prints how long each step took.
#
# Qt for Windows is built into its cache first when it is not there (scripts/build-windows.sh;
# about 35 CPU-minutes). Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

started=$SECONDS
bash "$root/scripts/build-windows.sh"
echo "Windows build (Qt cache included when it was built): $((SECONDS - started)) s"

# run_e2e WHAT SCRIPT ARGUMENTS...: runs the end-to-end test SCRIPT and says how long it took,
# or that it skipped; a failure ends this script with the test's exit code.
run_e2e() {
    local what=$1 script=$2 started=$SECONDS status=0
    shift 2
    TROV_E2E_ARTIFACTS=$root/build-windows/e2e-artifacts \
        bash "$root/tests/e2e/$script" "$@" || status=$?
    case $status in
        0) echo "$what: $((SECONDS - started)) s" ;;
        77) echo "SKIP: $what: see the reason above" ;;
        *) exit "$status" ;;
    esac
}

zip=$(bash "$root/scripts/build-windows.sh" --print-zip)

# The zip holds TROV's licence and every third-party notice, in the program's folder.
# shellcheck source=SCRIPTDIR/lib/windows-notices.sh
source "$root/scripts/lib/windows-notices.sh"
folder=$(basename "$zip" .zip)
unzip -l "$zip" | awk 'NR > 3 && $4 != "" { print $4 }' >"$root/build-windows/zip-listing"
while IFS= read -r notice; do
    if ! grep -qxF "$folder/$notice" "$root/build-windows/zip-listing"; then
        echo "FAIL: $zip does not hold $folder/$notice (unzip -l lists:" \
            "$(tr '\n' ' ' <"$root/build-windows/zip-listing"))" >&2
        exit 1
    fi
done < <(notice_files)
echo "The zip holds its licences: $(notice_files | tr '\n' ' ')"
run_e2e "Windows end-to-end run (C.UTF-8)" wine_calculate_and_save.sh "$zip" C.UTF-8 .
run_e2e "Windows end-to-end run (ru_RU.UTF-8)" wine_calculate_and_save.sh "$zip" ru_RU.UTF-8 ,
run_e2e "Windows in wine's desktop (ru_RU.UTF-8)" wine_desktop.sh "$zip" ru_RU.UTF-8 ,

setup=$(bash "$root/scripts/build-windows.sh" --print-setup)
run_e2e "Windows installer end-to-end run" wine_installer.sh "$setup" "$zip" ru_RU.UTF-8
