# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Running the project's CMake presets (CMakePresets.json) from the scripts. Source it from a bash
# script that runs with `set -euo pipefail`.

root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
# As many build and test jobs as the machine has processors, unless the caller chose.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# workflow PRESET: configures, builds and (where the preset has a test step) tests PRESET.
workflow() {
    (cd "$root" && cmake --workflow --preset "$1")
}

# build_preset PRESET [TARGET...]: configures PRESET and builds it (only TARGET where given).
build_preset() {
    local preset=$1
    shift
    local targets=()
    (($# == 0)) || targets=(--target "$@")
    (cd "$root" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" "${targets[@]}")
}

# preset_dir PRESET: the build folder of PRESET (every preset builds in build-PRESET).
preset_dir() {
    echo "$root/build-$1"
}

# use_program: sets program to TROV_PROGRAM where that is set, else builds the program with the
# preset default and sets program to it.
use_program() {
    program=${TROV_PROGRAM:-}
    if [[ -z $program ]]; then
        build_preset default trov
        program=$(preset_dir default)/src/app/trov
    fi
}
