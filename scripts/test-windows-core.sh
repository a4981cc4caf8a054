#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-builds the core and its tests for 64-bit Windows with MinGW-w64 (warnings as errors) and
# runs them under wine. GoogleTest for MinGW is built once from Debian's googletest sources and
# kept outside the checkout, in the user's cache; wine gets a private prefix inside the build
# folder, created on the first run. Last, the program of tests/crossplatform must print the same
# bytes under wine as the native Linux build. Needs no display.
#
#   bash scripts/test-windows-core.sh [BUILD_FOLDER]     (default: build-mingw)
#
# Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-mingw}")
toolchain=$root/cmake/toolchains/x86_64-w64-mingw32.cmake
jobs=$(nproc)

# GoogleTest for MinGW, one build per googletest package version and compiler version.
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
compiler_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
gtest=${XDG_CACHE_HOME:-$HOME/.cache}/trov/gtest-mingw-$gtest_version-gcc$compiler_version
if [[ ! -f $gtest/lib/cmake/GTest/GTestConfig.cmake ]]; then
    echo "== Build GoogleTest $gtest_version for MinGW into $gtest"
    scratch=$(mktemp -d)
    cmake -S /usr/src/googletest -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$scratch/gtest"
    cmake --build "$scratch/build" -j "$jobs"
    cmake --install "$scratch/build" >/dev/null
    # Moved into place only when complete, so that an interrupted build is never taken.
    mkdir -p "$(dirname "$gtest")"
    rm -rf "$gtest"
    mv "$scratch/gtest" "$gtest"
    rm -rf "$scratch"
fi

# A private wine prefix, without the .NET and HTML engines that console programs do not need.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# One wine server for the whole run (each start of a program would otherwise start its own),
# ended on the way out; one left over from an interrupted run goes first.
wineserver --kill 2>/dev/null || true
wineserver --persistent
trap 'wineserver --kill || true' EXIT
# Creates the prefix on the first run, and starts wine's own background processes here rather
# than under a test, whose output they would otherwise hold open until the server ends.
[[ -f $WINEPREFIX/system.reg ]] || echo "== Create the wine prefix $WINEPREFIX"
wineboot --init

echo "== Cross-build the core and its tests for Windows, run them under wine"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROV_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$gtest" \
    -DTROV_BUILD_APP=OFF -DTROV_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== The same bytes under wine as on x86-64 Linux"
native=$root/build
if [[ ! -f $native/build.ninja ]]; then
    native=$root/build-crossplatform
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTROV_BUILD_APP=OFF -DTROV_BUILD_BENCH=OFF
fi
cmake --build "$native" -j "$jobs" --target trov_crossplatform
out=$build/crossplatform
mkdir -p "$out"
"$native/tests/crossplatform/trov_crossplatform" >"$out/linux-x86-64.txt"
# The program writes the file itself, in binary, so no line ends are translated.
wine "$build/tests/crossplatform/trov_crossplatform.exe" "$(winepath -w "$out/windows.txt")"
if ! cmp "$out/linux-x86-64.txt" "$out/windows.txt"; then
    diff "$out/linux-x86-64.txt" "$out/windows.txt" | head -n 20
    echo "Windows and Linux differ (outputs in $out)" >&2
    exit 1
fi
echo "Windows and Linux agree on $(wc -l <"$out/linux-x86-64.txt") lines"
