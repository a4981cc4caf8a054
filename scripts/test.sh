#!/usr/bin/env bash
# Builds TROV with warnings as errors and runs every test; then builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them there too; then cross-builds the
# core and the program for arm64 and runs their tests under qemu-user (scripts/test-arm64.sh,
# scripts/test-arm64-app.sh); then builds the Debian packages and tests them installed
# (scripts/build-debs.sh, tests/e2e/deb_install.sh); then cross-builds the core and its tests for
# Windows and runs them under wine (scripts/test-windows-core.sh). Last it
# cross-builds the Windows program and runs it under wine (scripts/test-windows.sh) where Qt for
# Windows is in its cache, and says it skipped that where it is not; with --windows it builds
# that cache first when it is not there.
# Exits non-zero when anything fails.
#
# Usage: test.sh [--windows]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=()
case ${1:-} in
    --windows) windows=(--build-qt) ;;
    "") ;;
    *)
        echo "usage: $0 [--windows]" >&2
        exit 2
        ;;
esac
bash "$root/scripts/install-deps.sh"
jobs=$(nproc)

echo "== Build with -Werror, run all tests"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROV_WERROR=ON
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== Build with AddressSanitizer and UndefinedBehaviorSanitizer, run the tests"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROV_WERROR=ON \
    -DTROV_SANITIZE=ON -DTROV_BUILD_BENCH=OFF
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -LE no-sanitizer

# The core cross-built for arm64 and its tests under qemu-user.
bash "$root/scripts/test-arm64.sh"

# The program cross-built for arm64 and its end-to-end tests under qemu-user.
bash "$root/scripts/test-arm64-app.sh"

echo "== Debian packages: built for amd64 and arm64, installed and run as a user does"
# The package build's own tests (nocheck) are those that ran above on the same sources.
DEB_BUILD_OPTIONS=nocheck bash "$root/scripts/build-debs.sh"
deb_status=0
bash "$root/tests/e2e/deb_install.sh" "$root/build-deb" || deb_status=$?
((deb_status == 0 || deb_status == 77)) || exit "$deb_status"

# The core cross-built for Windows and its tests under wine.
bash "$root/scripts/test-windows-core.sh" "$root/build-mingw"

echo "== Windows program: cross-build, end-to-end runs under wine"
bash "$root/scripts/test-windows.sh" "${windows[@]}"
