# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DVERSION=... -DLIBDIR=...
#       [-DTOOLCHAIN=... -DEMULATOR=... -DEXECUTABLE_SUFFIX=...] -P RunConsumer.cmake
# A cross build names its toolchain file, which then chooses the compiler, and the emulator
# that runs the consumer.
# Installs the component trov_core_dev of the build in BUILD_DIR into a fresh prefix under
# WORK_DIR, checks what was installed, then configures, builds and runs the consumer project in
# SOURCE_DIR against that prefix.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ScriptSteps.cmake)
require_variables(RunConsumer.cmake BUILD_DIR SOURCE_DIR WORK_DIR CXX VERSION)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component trov_core_dev --prefix ${prefix})

# The public headers are there, the detail headers are not.
foreach(header Calculation.h Cp1251.h Errors.h Extended.h FloatControl.h LogFile.h NumberText.h
               SoftExtended.h)
    if(NOT EXISTS ${prefix}/include/trov/${header})
        message(FATAL_ERROR "include/trov/${header} is not installed")
    endif()
endforeach()
if(EXISTS ${prefix}/include/trov/detail)
    message(FATAL_ERROR "the detail headers are installed")
endif()

# The version file accepts the version built and refuses the next major version, the way
# find_package asks it.
set(versionFile ${prefix}/${LIBDIR}/cmake/trov_core/trov_coreConfigVersion.cmake)
if(NOT EXISTS ${versionFile})
    message(FATAL_ERROR "trov_coreConfigVersion.cmake is not installed")
endif()
string(REGEX MATCH "^[0-9]+" major ${VERSION})
math(EXPR nextMajor "${major} + 1")
foreach(request ${VERSION} ${nextMajor}.0)
    set(PACKAGE_FIND_VERSION ${request})
    string(REPLACE "." ";" parts ${request})
    list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
    list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
    set(PACKAGE_VERSION_COMPATIBLE)
    include(${versionFile})
    if(request STREQUAL VERSION AND NOT PACKAGE_VERSION_COMPATIBLE)
        message(FATAL_ERROR "the package refuses its own version ${VERSION}")
    elseif(NOT request STREQUAL VERSION AND PACKAGE_VERSION_COMPATIBLE)
        message(FATAL_ERROR "the package accepts version ${request}")
    endif()
endforeach()

ninja_generator(generator)
if(TOOLCHAIN)
    set(compiler -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
    set(compiler -DCMAKE_CXX_COMPILER=${CXX})
endif()
# Only the fresh prefix may provide the package: no package registry, no system folders.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build ${generator}
    ${compiler}
    -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
    -DTROV_PREFIX=${prefix}
    -DTROV_VERSION=${VERSION})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${EMULATOR} ${WORK_DIR}/build/consumer${EXECUTABLE_SUFFIX})
