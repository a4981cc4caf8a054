#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds the web page (preset wasm) and packs it as TROV-<version>-web.zip in the build folder,
# for any static web host: the page's files at the zip's top, with TROV's licence and the
# notices of the code the module carries (THIRD-PARTY.md: "In a browser").
# Usage: build-web.sh   (prints the zip's path)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/wasm.sh
source "$root/scripts/lib/wasm.sh"
wasm_prepare
build_preset wasm trov_web
build=$(preset_dir wasm)
version=$(sed -n 's/^project(TROV VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
stage=$build/web-zip
zip_file=$build/TROV-$version-web.zip
rm -rf "$stage" "$zip_file"
mkdir -p "$stage/licenses"
cp -r "$build/web/." "$stage/"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$root/THIRD-PARTY.md" "$stage/THIRD-PARTY.txt"
cp /usr/share/doc/emscripten/copyright "$stage/licenses/emscripten.copyright.txt"
(cd "$stage" && zip -q -r -X "$zip_file" .)
echo "$zip_file"
