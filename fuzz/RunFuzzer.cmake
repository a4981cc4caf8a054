# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# cmake -DCLANGXX=... -DSOURCE_DIR=... -DBINARY_DIR=... -DTARGET=... -DDICTIONARY=...
#       -DSEED_CORPUS=... -DSECONDS=... -P RunFuzzer.cmake
# Configures and builds the fuzz project with clang, then runs TARGET for SECONDS seconds on a
# working corpus in the build tree (seeded from SEED_CORPUS, which stays untouched).
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/ScriptSteps.cmake)
require_variables(RunFuzzer.cmake
    CLANGXX SOURCE_DIR BINARY_DIR TARGET DICTIONARY SEED_CORPUS SECONDS)

ninja_generator(generator)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} ${generator}
    -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo)
run(${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${TARGET} -j 2)

set(corpus ${BINARY_DIR}/corpus-${TARGET})
file(MAKE_DIRECTORY ${corpus})
run(${BINARY_DIR}/${TARGET} ${corpus} ${SEED_CORPUS}
    -dict=${DICTIONARY} -max_total_time=${SECONDS} -max_len=6000 -timeout=10
    -print_final_stats=1 -artifact_prefix=${BINARY_DIR}/)
