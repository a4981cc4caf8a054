# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Building the core for WebAssembly with Debian's emscripten (the preset wasm); the programs
# built are JavaScript loaders with their .wasm beside them, which ctest runs under node.
# The core reports errors by throwing, so C++ exceptions are on everywhere (compile and link).
if(NOT DEFINED EMSCRIPTEN_ROOT_PATH)
    set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
endif()
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# node runs the tests. Emscripten's loader uses fetch() wherever it exists, and node has it
# from version 18 on, where it cannot load a local file: switch it off where node knows the
# switch. Emscripten's own JavaScript tools (its link step) run under node too and need acorn,
# which Debian installs under /usr/share/nodejs: a node of another origin finds it only
# through NODE_PATH, which the scripts set.
find_program(TROV_NODE NAMES node nodejs REQUIRED)
execute_process(COMMAND ${TROV_NODE} --no-experimental-fetch -e 0
                RESULT_VARIABLE trov_node_fetch_switch OUTPUT_QUIET ERROR_QUIET)
if(trov_node_fetch_switch EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TROV_NODE} --no-experimental-fetch
        CACHE STRING "How the wasm programs run" FORCE)
else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TROV_NODE} CACHE STRING "How the wasm programs run" FORCE)
endif()
