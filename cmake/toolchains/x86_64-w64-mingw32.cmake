# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (package
# g++-mingw-w64-x86-64-posix), whose posix thread model gives std::thread and std::mutex.
# Executables link the GCC run-time libraries statically, so that they start under wine or on
# Windows without DLLs beside them; ctest and gtest_discover_tests run them through wine.
# The presets windows-core and windows-app (CMakePresets.json) use this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TROV_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TROV_MINGW_TRIPLET}-gcc-posix ${TROV_MINGW_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${TROV_MINGW_TRIPLET}-g++-posix ${TROV_MINGW_TRIPLET}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${TROV_MINGW_TRIPLET}-windres)
find_program(CMAKE_AR NAMES ${TROV_MINGW_TRIPLET}-gcc-ar-posix ${TROV_MINGW_TRIPLET}-ar)
find_program(CMAKE_RANLIB NAMES ${TROV_MINGW_TRIPLET}-gcc-ranlib-posix ${TROV_MINGW_TRIPLET}-ranlib)

# Libraries and headers come from the MinGW tree and from prefixes given with
# CMAKE_PREFIX_PATH (a cross-built Qt or GoogleTest, say); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TROV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# TROV_MINGW_SHARED_RUNTIME=ON links the GCC run-time dynamically instead: for a program that
# loads DLLs built with the same compiler (Qt), so that they all share one C++ run-time and
# exceptions and heap blocks may cross between them. The DLLs then go beside the program.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TROV_MINGW_SHARED_RUNTIME)
if(NOT TROV_MINGW_SHARED_RUNTIME)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")
    set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
endif()

find_program(TROV_WINE NAMES wine wine64)
if(TROV_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TROV_WINE})
endif()
