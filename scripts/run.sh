#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds TROV (installing what is missing; preset default) and starts the calculator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
bash "$root/scripts/install-deps.sh"
build_preset default trov
exec "$(preset_dir default)/src/app/trov" "$@"
