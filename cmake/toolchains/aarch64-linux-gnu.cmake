# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-building for arm64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu); the
# programs built run on this machine under qemu-user, which is how ctest starts them.
# The presets arm64 (the core and its tests) and arm64-app (the program) use this file.
# The program needs Qt for arm64 too: Debian's multiarch packages (qt6-base-dev:arm64) install it
# under /usr/lib/aarch64-linux-gnu, which the root path / reaches; the host's moc, rcc and uic
# stay in use.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: where qemu finds the arm64 dynamic loader and C library: Debian's multiarch ones (libc6:arm64,
# installed with Qt for arm64), for the tests as for the Qt program. The cross compiler's folder
# (-L /usr/aarch64-linux-gnu) no longer works once they are installed: its loader then finds the
# multiarch C library through the host's ld.so.cache, and the save tests and the Qt program hang.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
