#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-builds the core and its tests for 64-bit Windows with MinGW-w64 (warnings as errors) and
# runs them under wine (preset windows-core). GoogleTest for MinGW is built once from Debian's
# googletest sources into the cache (scripts/lib/cache.sh); wine gets a private prefix inside the
# build folder, created on the first run, and the locale C.UTF-8 whatever the caller's is (wine
# maps Windows file names to Linux ones through the locale's character set). Last, the program
# of tests/crossplatform must print the same bytes under wine as on this machine, and, where the
# script runs as root, the save tests run once more as a user who is not root. Needs no display.
# Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/lib/cache.sh
source "$root/scripts/lib/cache.sh"
# shellcheck source=SCRIPTDIR/lib/crossplatform.sh
source "$root/scripts/lib/crossplatform.sh"
# shellcheck source=SCRIPTDIR/lib/wine.sh
source "$root/scripts/lib/wine.sh"
bash "$root/scripts/install-deps.sh"

googletest_for x86_64-w64-mingw32 "$root/cmake/toolchains/x86_64-w64-mingw32.cmake"

start_console_wine "$(preset_dir windows-core)/wine" C.UTF-8

echo "== Cross-build the core and its tests for Windows, run them under wine"
workflow windows-core

# The program writes the file itself, in binary, so no line ends are translated.
run_windows() {
    wine "$(preset_dir windows-core)/tests/crossplatform/trov_crossplatform.exe" \
        "$(winepath -w "$1")"
}
same_bytes_as_native windows "$(preset_dir windows-core)/crossplatform" run_windows

# Root may make files in any folder, so where this script runs as root the save tests that need
# a folder closed to new files skip. The save tests run once more as a user who is not root
# (nobody), in a scratch folder and a wine prefix of that user's own; the test of such a folder
# must run there, not skip.
echo "== The save tests as a user who is not root"
if [[ $(id -u) -ne 0 ]]; then
    echo "run as $(id -un) already, who is not root"
    exit 0
fi
scratch=$(mktemp -d /tmp/trov-windows-save-tests.XXXXXX)
as_nobody() {
    runuser -u nobody -- env HOME="$scratch" WINEPREFIX="$scratch/wine" LC_ALL=C.UTF-8 \
        WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' "$@"
}
trap 'as_nobody wineserver --kill 2>/dev/null || true; rm -rf "$scratch"; wineserver --kill || true' EXIT
cp "$(preset_dir windows-core)/tests/core/trov_core_tests.exe" "$scratch/"
chown -R nobody "$scratch"
as_nobody wine "$scratch/trov_core_tests.exe" --gtest_filter='LogFile*' | tee "$scratch/save-tests.log"
closed=LogFileWin32Safety.WritesInPlaceWhereTheFolderTakesNoNewFile
if ! grep -q "^\[       OK \] $closed " "$scratch/save-tests.log"; then
    echo "FAIL: $closed did not run as nobody" >&2
    exit 1
fi
