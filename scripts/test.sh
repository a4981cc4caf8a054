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

# As many build and test jobs as the machine has processors, unless the caller chose.
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/lib/stages.sh
source "$root/scripts/lib/stages.sh"

# The stages, in the order of a whole run: name, what it checks, the command (run from the
# checkout's root). Adding a stage is adding one line here.
stage bare-root "the install step proven on a bare Debian 12 root" "bash scripts/test-bare-root.sh"
stage werror "build with -Werror, run all tests" "cmake --workflow --preset werror"
stage asan "tests under ASan and UBSan" "cmake --workflow --preset asan"
stage arm64-core "the core for arm64 under qemu, bytes as here" "bash scripts/test-arm64.sh"
stage arm64-app "the program for arm64 under qemu, end-to-end" "bash scripts/test-arm64-app.sh"
stage debs "Debian packages (amd64, arm64), installed, run" "bash scripts/test-debs.sh"
stage windows-core "the core for Windows under wine" "bash scripts/test-windows-core.sh"
stage windows "trov.exe, zip, installer under wine, Qt built" "bash scripts/test-windows.sh"
stage web "the page over the core in WebAssembly, in real browsers" "bash scripts/test-web.sh"

# Every stage installs what it needs; installing all of it once first keeps their logs short.
before_stages() {
    bash "$root/scripts/install-deps.sh" --windows
}

run_stages "$@"
