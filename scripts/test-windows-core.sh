#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-builds the core and its tests for 64-bit Windows with MinGW-w64 (warnings as errors) and
# runs them under wine (preset windows-core). GoogleTest for MinGW is built once from Debian's
# googletest sources into the cache (scripts/lib/cache.sh); wine gets a private prefix inside the
# build folder, created on the first run, and the locale C.UTF-8 whatever the caller's is (wine
# maps Windows file names to Linux ones through the locale's character set). Last, the program
# of tests/crossplatform must print the same bytes under wine as on this machine. Needs no
# display. Exits non-zero when anything fails.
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
