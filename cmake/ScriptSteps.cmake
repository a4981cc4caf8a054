# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Steps shared by the helper scripts that ctest runs with `cmake -P`.

# require_variables(SCRIPT NAME...): stops with an error naming SCRIPT when a NAME is not set.
function(require_variables script)
    foreach(variable ${ARGN})
        if(NOT DEFINED ${variable})
            message(FATAL_ERROR "${script}: ${variable} is not set")
        endif()
    endforeach()
endfunction()

# run(COMMAND...): runs the command and stops with an error when it fails.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${result}): ${command}")
    endif()
endfunction()

# ninja_generator(VARIABLE): sets VARIABLE to "-G Ninja" when ninja is installed, else empty.
function(ninja_generator variable)
    find_program(ninja NAMES ninja ninja-build)
    if(ninja)
        set(${variable} -G Ninja PARENT_SCOPE)
    else()
        set(${variable} "" PARENT_SCOPE)
    endif()
endfunction()
