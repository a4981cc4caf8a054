#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds and tests TROV in every configuration the project builds, one stage after the other,
# each a preset of CMakePresets.json; stops at the first failure (exit code non-zero). Stages
# that need a locale set it themselves, so the caller's locale (or none) changes nothing.
#
# Usage: test.sh [--windows]
#   --windows  build Qt for Windows into its cache first when it is not there (about 35
#              CPU-minutes); without it the Windows program's stage is skipped, with the reason
#              printed, when the cache is missing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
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

echo "== Build with -Werror, run all tests"
workflow werror

echo "== Build with AddressSanitizer and UndefinedBehaviorSanitizer, run the tests"
workflow asan

echo "== The core for arm64 under qemu-user, and the same bytes as here"
bash "$root/scripts/test-arm64.sh"

echo "== The program for arm64 under qemu-user: its end-to-end tests, the same saved bytes"
bash "$root/scripts/test-arm64-app.sh"

echo "== Debian packages: built for amd64 and arm64, installed and run as a user does"
# The package build's own tests (nocheck) are those that ran above on the same sources.
DEB_BUILD_OPTIONS=nocheck bash "$root/scripts/build-debs.sh"
deb_status=0
bash "$root/tests/e2e/deb_install.sh" "$root/build-deb" || deb_status=$?
((deb_status == 0 || deb_status == 77)) || exit "$deb_status"

echo "== The core for Windows under wine, and the same bytes as here"
bash "$root/scripts/test-windows-core.sh"

echo "== The Windows program: cross-build, end-to-end runs under wine"
bash "$root/scripts/test-windows.sh" "${windows[@]}"
