#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-builds the core and its tests for arm64 Linux with Debian's cross compiler and runs them
# under qemu-user (preset arm64); then checks that the arm64 build gives the same bytes as this
# machine for every reading, formatting and calculation case of tests/crossplatform.
# GoogleTest for arm64 is built once from Debian's sources into the cache (scripts/lib/cache.sh).
# Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/lib/cache.sh
source "$root/scripts/lib/cache.sh"
# shellcheck source=SCRIPTDIR/lib/crossplatform.sh
source "$root/scripts/lib/crossplatform.sh"
# shellcheck source=SCRIPTDIR/lib/arm64.sh
source "$root/scripts/lib/arm64.sh"
bash "$root/scripts/install-deps.sh"

googletest_for aarch64-linux-gnu "$root/cmake/toolchains/aarch64-linux-gnu.cmake"

echo "== Core and its tests for arm64, run under qemu-user"
workflow arm64

arm64_cases() {
    run_arm64 "$(preset_dir arm64)/tests/crossplatform/trov_crossplatform" >"$1"
}
same_bytes_as_native arm64 "$(preset_dir arm64)/crossplatform" arm64_cases
