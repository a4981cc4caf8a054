#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds the web page (preset wasm) where it is missing or older than its sources, and serves it
# on 127.0.0.1 until Ctrl+C; prints the address to open.
# Usage: serve-web.sh [PORT]   (default 8031; 0 takes any free port)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/wasm.sh
source "$root/scripts/lib/wasm.sh"

web=$(preset_dir wasm)/web
# The build is quick when nothing changed; its messages go to the error stream, so that the
# address stands alone on the output.
{
    wasm_prepare
    build_preset wasm trov_web
} >&2
exec python3 "$root/scripts/lib/web_server.py" "$web" "${1:-8031}"
