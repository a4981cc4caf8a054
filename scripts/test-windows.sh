#!/usr/bin/env bash
# Builds the Windows program (scripts/build-windows.sh) and runs its end-to-end test under wine,
# in an English and a Russian user locale, then the installer's end-to-end test (install,
# start from the Start menu, uninstall) in the Russian one. Prints how long each step took.
#
# Usage: test-windows.sh [--build-qt]
#   --build-qt  build Qt for Windows into its cache when it is not there (about 35 CPU-minutes);
#               without it the whole run is skipped, with the reason printed, when the cache is
#               missing
# Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

prefix=$(bash "$root/scripts/build-windows.sh" --print-qt-prefix)
if [[ ! -f $prefix/.complete && ${1:-} != --build-qt ]]; then
    echo "SKIP: the Windows program: no Qt for Windows in $prefix;" \
        "scripts/test.sh --windows builds it (about 35 CPU-minutes)"
    exit 0
fi

started=$SECONDS
bash "$root/scripts/build-windows.sh"
echo "Windows build (Qt cache included when it was built): $((SECONDS - started)) s"

zip=$(bash "$root/scripts/build-windows.sh" --print-zip)
runs=("C.UTF-8 ." "ru_RU.UTF-8 ,")
for run in "${runs[@]}"; do
    read -r locale separator <<<"$run"
    started=$SECONDS
    status=0
    TROV_E2E_ARTIFACTS=$root/build-windows/e2e-artifacts \
        bash "$root/tests/e2e/wine_calculate_and_save.sh" "$zip" "$locale" "$separator" ||
        status=$?
    case $status in
        0) echo "Windows end-to-end run ($locale): $((SECONDS - started)) s" ;;
        77) echo "SKIP: Windows end-to-end run ($locale): see the reason above" ;;
        *) exit "$status" ;;
    esac
done

setup=$(bash "$root/scripts/build-windows.sh" --print-setup)
started=$SECONDS
status=0
TROV_E2E_ARTIFACTS=$root/build-windows/e2e-artifacts \
    bash "$root/tests/e2e/wine_installer.sh" "$setup" "$zip" ru_RU.UTF-8 || status=$?
case $status in
    0) echo "Windows installer end-to-end run: $((SECONDS - started)) s" ;;
    77) echo "SKIP: Windows installer end-to-end run: see the reason above" ;;
    *) exit "$status" ;;
esac
