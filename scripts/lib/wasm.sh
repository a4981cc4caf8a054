# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The WebAssembly build (preset wasm): emscripten's environment and GoogleTest for it. Source it
# from a bash script that runs with `set -euo pipefail` and sets root; it sources
# scripts/lib/presets.sh and scripts/lib/cache.sh itself.

# shellcheck source=SCRIPTDIR/presets.sh
source "$root/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/cache.sh
source "$root/scripts/lib/cache.sh"

# Emscripten's link step runs JavaScript tools under node that need acorn, which Debian keeps
# in /usr/share/nodejs; a node that is not Debian's own build does not look there by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# wasm_googletest: GoogleTest built once for wasm into the cache, where the preset finds it.
# Without threads: the core's tests run in one thread, and wasm threads need a browser's
# shared memory.
wasm_googletest() {
    googletest_for wasm32-emscripten "$root/cmake/toolchains/wasm32-emscripten.cmake" em++ \
        -Dgtest_disable_pthreads=ON
}

# wasm_prepare: what every wasm build needs first: the packages (scripts/install-deps.sh) and
# GoogleTest for wasm, without which the preset does not configure.
wasm_prepare() {
    bash "$root/scripts/install-deps.sh"
    wasm_googletest
}

# wasm_node: how the wasm programs are started (the emulator of the preset's toolchain file).
wasm_node() {
    if node --no-experimental-fetch -e 0 2>/dev/null; then
        node --no-experimental-fetch "$@"
    else
        node "$@"
    fi
}
