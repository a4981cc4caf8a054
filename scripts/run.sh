#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds TROV (installing what is missing) and starts the calculator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target trov
exec "$root/build/src/app/trov" "$@"
