#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The web page and the core under it, as a browser gets them:
#   1. the core and its tests built for WebAssembly (preset wasm) and run under node;
#   2. the program of tests/crossplatform under node prints the same bytes as on this machine;
#   3. the desktop program saves its log for A = 1,063 and B = 2,525 in a Russian locale;
#   4. the page (build-wasm/web), served from 127.0.0.1, in real headless Chromium and Firefox ESR
#      (tests/web), its download for the same inputs compared with that file byte for byte.
# GoogleTest for wasm is built once from Debian's sources into the cache (scripts/lib/cache.sh).
# Exits 0 when everything passed, non-zero when anything failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/wasm.sh
source "$root/scripts/lib/wasm.sh"
# shellcheck source=SCRIPTDIR/lib/crossplatform.sh
source "$root/scripts/lib/crossplatform.sh"
wasm_prepare

echo "== The core and its tests for WebAssembly, run under node"
workflow wasm

wasm_cases() {
    wasm_node "$(preset_dir wasm)/tests/crossplatform/trov_crossplatform.js" "$1"
}
same_bytes_as_native wasm "$(preset_dir wasm)/crossplatform" wasm_cases

echo "== The desktop program's saved log for 1,063 and 2,525"
use_program
desktop_saved=$(preset_dir wasm)/desktop-1,063-2,525.txt
bash "$root/tests/web/desktop_save.sh" "$program" '1,063' '2,525' "$desktop_saved"

echo "== The page in real browsers"
# Debian's python3-selenium belongs to Debian's python, whatever python3 comes first in PATH.
TROV_DESKTOP_SAVED=$desktop_saved /usr/bin/python3 "$root/tests/web/run_browser_tests.py" \
    "$(preset_dir wasm)/web"
