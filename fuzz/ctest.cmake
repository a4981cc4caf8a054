# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Registers a short bounded libFuzzer run of each fuzz target as a ctest test when clang++ is
# present. The test configures and builds fuzz/ with clang into the build tree, then runs the
# target; the fuzzer brings its own sanitizers, so the sanitizer build skips it by label.
find_program(TROV_CLANGXX NAMES clang++ clang++-14)
set(TROV_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under ctest")
if(TROV_CLANGXX)
    add_test(NAME fuzz.read_operand
        COMMAND ${CMAKE_COMMAND}
            -DCLANGXX=${TROV_CLANGXX}
            -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}
            -DBINARY_DIR=${CMAKE_BINARY_DIR}/fuzz
            -DTARGET=read_operand_fuzzer
            -DDICTIONARY=${CMAKE_CURRENT_LIST_DIR}/read_operand.dict
            -DSEED_CORPUS=${CMAKE_CURRENT_LIST_DIR}/corpus
            -DSECONDS=${TROV_FUZZ_SECONDS}
            -P ${CMAKE_CURRENT_LIST_DIR}/RunFuzzer.cmake)
    set_tests_properties(fuzz.read_operand PROPERTIES LABELS no-sanitizer TIMEOUT 900)
else()
    message(STATUS "clang++ not found: the fuzz targets are not run")
endif()
