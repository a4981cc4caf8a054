#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The web page's benchmark (bench/web/web_bench.py): its compressed size, navigation to input
# against a bare page, one "Считать" against the native software extended type. Builds the page
# (preset wasm) and the native benchmark (preset bench) first. Figures vary with the machine's
# load; the script prints the load average with them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/wasm.sh
source "$root/scripts/lib/wasm.sh"
wasm_prepare
build_preset wasm trov_web >/dev/null
build_preset bench trov_extended_bench_soft >/dev/null
/usr/bin/python3 "$root/bench/web/web_bench.py" "$(preset_dir wasm)/web" \
    "$(preset_dir bench)/bench/trov_extended_bench_soft"
