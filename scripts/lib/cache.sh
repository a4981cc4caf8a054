# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Things built once and kept outside the checkout (GoogleTest for a cross toolchain, Qt for
# Windows). Source it from a bash script that runs with `set -euo pipefail`.
#
# A cached thing is a folder that is complete when it holds the file .complete, written last,
# whose text is the thing's key (what it was built from). An interrupted build leaves no
# .complete, and a changed key builds the thing anew.

# cache_root: where the cached things go: TROV_CACHE, else /var/cache/trov when /var/cache is
# writable, else ${XDG_CACHE_HOME:-~/.cache}/trov. Exports the answer as TROV_CACHE, which the
# cross presets (CMakePresets.json) read.
cache_root() {
    if [[ -z ${TROV_CACHE:-} ]]; then
        if [[ -w /var/cache ]]; then
            TROV_CACHE=/var/cache/trov
        else
            TROV_CACHE=${XDG_CACHE_HOME:-${HOME:?}/.cache}/trov
        fi
    fi
    export TROV_CACHE
}

# cache_complete FOLDER KEY: whether FOLDER holds a complete build of KEY.
cache_complete() {
    [[ -f $1/.complete && $(<"$1/.complete") == "$2" ]]
}

# build_once FOLDER KEY WHAT BUILDER [ARGUMENTS...]: unless FOLDER is complete for KEY, removes
# it and runs BUILDER FOLDER WORK ARGUMENTS..., which installs into FOLDER and may use the
# scratch folder WORK (FOLDER.work, removed afterwards); then marks FOLDER complete. WHAT names
# the thing in the messages.
build_once() {
    local folder=$1 key=$2 what=$3 builder=$4 started=$SECONDS
    shift 4
    if cache_complete "$folder" "$key"; then
        echo "$what: cached in $folder"
        return 0
    fi
    echo "$what: building into $folder"
    rm -rf "$folder" "$folder.work"
    mkdir -p "$folder.work"
    "$builder" "$folder" "$folder.work" "$@"
    printf '%s' "$key" >"$folder/.complete"
    rm -rf "$folder.work"
    echo "$what: built in $((SECONDS - started)) s"
}

# googletest_for TRIPLET TOOLCHAIN [COMPILER [CMAKE-OPTION...]]: GoogleTest from Debian's sources
# (/usr/src/googletest), built once with the toolchain file TOOLCHAIN into
# $TROV_CACHE/googletest-TRIPLET, where the presets arm64, windows-core and wasm look for it.
# COMPILER (default: the triplet's g++) and its version are part of the key, so GoogleTest is
# rebuilt when the googletest package or the cross compiler changes; the CMAKE-OPTIONs go to
# GoogleTest's configuration.
googletest_for() {
    local triplet=$1 toolchain=$2 compiler=${3:-} key
    shift $(($# < 3 ? $# : 3))
    cache_root
    [[ -n $compiler ]] || compiler=$(command -v "$triplet-g++-posix" || command -v "$triplet-g++")
    compiler=$(command -v "$compiler")
    key="googletest $(dpkg-query -W -f='${Version}' googletest)"
    key+=", ${compiler##*/} $("$compiler" -dumpfullversion 2>/dev/null || "$compiler" -dumpversion)"
    build_once "$TROV_CACHE/googletest-$triplet" "$key" "GoogleTest for $triplet" \
        build_googletest "$toolchain" "$@"
}

# build_googletest PREFIX WORK TOOLCHAIN [CMAKE-OPTION...]: the builder of googletest_for.
build_googletest() {
    local prefix=$1 work=$2 toolchain=$3
    shift 3
    cmake -S /usr/src/googletest -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
        "$@" >/dev/null
    cmake --build "$work/build"
    cmake --install "$work/build" >/dev/null
}
