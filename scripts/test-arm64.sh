#!/usr/bin/env bash
# Cross-builds the core and its tests for arm64 Linux with Debian's cross compiler and runs them
# under qemu-user; then checks that the arm64 build gives the same bytes as the native x86-64
# build for every reading, formatting and calculation case of tests/crossplatform.
# GoogleTest for arm64 is built once from Debian's sources (/usr/src/googletest) and kept under
# ${XDG_CACHE_HOME:-~/.cache}/trov. Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
jobs=$(nproc)
toolchain=$root/cmake/toolchains/aarch64-linux-gnu.cmake
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

echo "== GoogleTest for arm64"
version=$(dpkg-query -W -f='${Version}' googletest)
gtest=${XDG_CACHE_HOME:-$HOME/.cache}/trov/googletest-aarch64-$version
if [[ ! -f $gtest/installed ]]; then
    rm -rf "$gtest"
    cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest/prefix" \
        -DBUILD_GMOCK=OFF "${launcher[@]}" >/dev/null
    cmake --build "$gtest/build" -j "$jobs"
    cmake --install "$gtest/build" >/dev/null
    touch "$gtest/installed"
fi

echo "== Core and its tests for arm64, run under qemu-user"
cmake -S "$root" -B "$root/build-arm64" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTROV_WERROR=ON -DTROV_BUILD_APP=OFF \
    -DTROV_BUILD_BENCH=OFF -DGTest_DIR="$gtest/prefix/lib/cmake/GTest" "${launcher[@]}"
cmake --build "$root/build-arm64" -j "$jobs"
# The fuzzer, the structure check and the package consumer are host tools: the native build
# runs them.
ctest --test-dir "$root/build-arm64" --output-on-failure -j "$jobs" \
    -E '^(fuzz|structure|packaging)\.?'

echo "== The same bytes on arm64 as on x86-64"
native=$root/build
if [[ ! -f $native/build.ninja ]]; then
    native=$root/build-crossplatform
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTROV_BUILD_APP=OFF -DTROV_BUILD_BENCH=OFF "${launcher[@]}"
fi
cmake --build "$native" -j "$jobs" --target trov_crossplatform
out=$root/build-arm64/crossplatform
mkdir -p "$out"
"$native/tests/crossplatform/trov_crossplatform" >"$out/x86-64.txt"
qemu-aarch64 -L / "$root/build-arm64/tests/crossplatform/trov_crossplatform" \
    >"$out/arm64.txt"
if ! cmp "$out/x86-64.txt" "$out/arm64.txt"; then
    diff "$out/x86-64.txt" "$out/arm64.txt" | head -n 20
    echo "arm64 and x86-64 differ (outputs in $out)" >&2
    exit 1
fi
echo "arm64 and x86-64 agree on $(wc -l <"$out/x86-64.txt") lines"
