# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# trov_core as a CMake package for other programs: the static library, its public headers,
# trov_coreTargets.cmake (the imported target trov::core), trov_coreConfig.cmake and
# trov_coreConfigVersion.cmake. All of it goes into the component trov_core_dev, which a full
# install (and so the .deb) leaves out: the program links the core statically and needs none
# of it at run time. Install it with
#   cmake --install build --component trov_core_dev --prefix /some/prefix
# and find it with find_package(trov_core 1.0) and target_link_libraries(... trov::core).
include(CMakePackageConfigHelpers)

set(TROV_CORE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/trov_core)

install(TARGETS trov_core EXPORT trov_core_targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT trov_core_dev EXCLUDE_FROM_ALL
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
                         COMPONENT trov_core_dev EXCLUDE_FROM_ALL)
install(EXPORT trov_core_targets
        NAMESPACE trov::
        FILE trov_coreTargets.cmake
        DESTINATION ${TROV_CORE_CMAKE_DIR}
        COMPONENT trov_core_dev EXCLUDE_FROM_ALL)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/trov_coreConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/packaging/trov_coreConfig.cmake
                              INSTALL_DESTINATION ${TROV_CORE_CMAKE_DIR})
# The core's names and behaviour are kept within a major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/trov_coreConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/trov_coreConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/trov_coreConfigVersion.cmake
        DESTINATION ${TROV_CORE_CMAKE_DIR}
        COMPONENT trov_core_dev EXCLUDE_FROM_ALL)

if(TROV_BUILD_TESTS)
    # Installs the component into a temporary prefix, then builds and runs a small program of
    # its own against it with find_package. Built with the compiler and flags of this build (a
    # cross build's toolchain file, and run through its emulator); the sanitizer build skips
    # it, as the consumer would need the sanitizer run-time too.
    add_test(NAME packaging.core_consumer
             COMMAND ${CMAKE_COMMAND}
                 -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/consumer
                 -DWORK_DIR=${PROJECT_BINARY_DIR}/consumer
                 -DCXX=${CMAKE_CXX_COMPILER}
                 -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}
                 -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -DEXECUTABLE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
                 -DVERSION=${PROJECT_VERSION}
                 -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
                 -P ${PROJECT_SOURCE_DIR}/tests/consumer/RunConsumer.cmake)
    set_tests_properties(packaging.core_consumer PROPERTIES
                         LABELS "packaging;no-sanitizer" TIMEOUT 300)
endif()
