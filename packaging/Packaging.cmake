# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Desktop integration (desktop entry, AppStream metainfo, icons), the manual page and their
# checks. Included from the top-level CMakeLists.txt after the program and the tests. The Debian
# packages are built from debian/ (scripts/build-debs.sh).

set(TROV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TROV_ICON_DIR ${PROJECT_SOURCE_DIR}/src/app/resources/icons)

# Both files are named after the application id and carry it; the metainfo also carries the
# author's web address and the version, all known only here.
set(TROV_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/packaging/${TROV_APP_ID}.desktop)
configure_file(${TROV_PACKAGING_DIR}/trov.desktop.in ${TROV_DESKTOP_ENTRY} @ONLY)
configure_file(${TROV_PACKAGING_DIR}/trov.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${TROV_APP_ID}.metainfo.xml @ONLY)

if(TROV_BUILD_APP)
    install(FILES ${TROV_DESKTOP_ENTRY}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${TROV_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # Icons are installed under the application id, the name the desktop entry asks for.
    install(FILES ${TROV_ICON_DIR}/trov-32.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
            RENAME ${TROV_APP_ID}.png)
    install(FILES ${TROV_ICON_DIR}/trov.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${TROV_APP_ID}.svg)
    install(FILES ${TROV_PACKAGING_DIR}/trov.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TROV_BUILD_TESTS AND TROV_BUILD_APP)
    find_program(TROV_DESKTOP_FILE_VALIDATE desktop-file-validate)
    find_program(TROV_APPSTREAMCLI appstreamcli)
    if(TROV_DESKTOP_FILE_VALIDATE AND TROV_APPSTREAMCLI)
        # Both tools print warnings and hints but pass them; a clean file has none.
        add_test(NAME packaging.desktop_entry
                 COMMAND ${TROV_DESKTOP_FILE_VALIDATE} ${TROV_DESKTOP_ENTRY})
        add_test(NAME packaging.metainfo
                 COMMAND ${TROV_APPSTREAMCLI} validate --no-net --pedantic --no-color
                         ${PROJECT_BINARY_DIR}/packaging/${TROV_APP_ID}.metainfo.xml)
        set_tests_properties(packaging.desktop_entry packaging.metainfo PROPERTIES
                             LABELS "packaging;no-sanitizer"
                             FAIL_REGULAR_EXPRESSION "[EWI]: |error|warning|hint")
        add_test(NAME packaging.install
                 COMMAND bash ${TROV_PACKAGING_DIR}/check-install.sh ${CMAKE_COMMAND}
                         ${PROJECT_BINARY_DIR} ${TROV_APP_ID} ${TROV_DESKTOP_FILE_VALIDATE}
                         ${TROV_APPSTREAMCLI})
        set_tests_properties(packaging.install PROPERTIES
                             LABELS "packaging;no-sanitizer" TIMEOUT 120)
    else()
        message(STATUS "desktop-file-validate or appstreamcli not found: "
                       "the desktop integration checks are not registered")
    endif()
endif()
