# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Running arm64 Linux programs on this machine under qemu-user, started by hand: the machine
# need not have a binfmt handler that would start it for the kernel.
#
# Source it from a bash script that runs with `set -euo pipefail`.

# expect_arm64_program FILE: ends the script with a message unless FILE is an arm64 ELF program.
expect_arm64_program() {
    local kind
    kind=$(file -b "$1")
    [[ $kind == ELF\ 64-bit*ARM\ aarch64* ]] || {
        echo "${0##*/}: $1 is not an arm64 program: $kind" >&2
        exit 1
    }
}

# The emulator command, as the toolchain file's CMAKE_CROSSCOMPILING_EMULATOR: -L / takes the
# dynamic loader and the libraries from Debian's multiarch folders, where Qt for arm64 and the
# arm64 C library are installed. With the cross compiler's folder (-L /usr/aarch64-linux-gnu)
# its loader meets the multiarch C library through the host's ld.so.cache: the Qt program hangs
# before its window shows, and the core's save tests hang too.
arm64_emulator=(qemu-aarch64 -L /)

# run_arm64 PROGRAM [ARGUMENT...]: runs the arm64 program PROGRAM under the emulator.
run_arm64() {
    "${arm64_emulator[@]}" "$@"
}

# write_arm64_wrapper PROGRAM WRAPPER: writes WRAPPER, an executable script that runs the arm64
# program PROGRAM under the emulator with the arguments it is given, for the scripts that start
# a program by its path.
write_arm64_wrapper() {
    local program
    program=$(realpath "$1")
    printf '#!/usr/bin/env bash\nexec %s %q "$@"\n' "${arm64_emulator[*]}" "$program" >"$2"
    chmod +x "$2"
}
