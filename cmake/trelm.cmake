# Project helpers: the Wine test runner and trelm_add_gtest().

# ctest runs every Windows test program through this wrapper (a warm Wine session, see scripts/wine-session.sh).
configure_file(${CMAKE_SOURCE_DIR}/scripts/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# Compile options of test code only (test programs and GoogleTest), after the build type's own. Tables of cases name
# the members a case sets and leave the rest at their defaults. A test program's sources compile as one unit (see
# trelm_add_gtest), where a fixture class of a file's anonymous namespace sits outside the unit's main file: GCC
# would warn of every test derived from it.
set(TRELM_TEST_CODE_OPTIONS -Og -Wno-missing-field-initializers -Wno-subobject-linkage)

# A test program's sources compile as one unit: they read the same headers, and a program's unit compiles in less
# than half the time of its files apart (test code is half of a build). So names local to a test file are unique
# within its program. A batch size above 0 splits a program into units of that many files, for quicker rebuilds
# while working on one file.
set(TRELM_TEST_UNITY_BATCH 0 CACHE STRING "Test sources compiled together in one unit (0: a whole program's)")

# trelm_display_test(<test> [LANE 2] [SECONDS <s>])
# Runs a test on a display. There are two: the session of lane 1 (<build>/wine) and the one of lane 2 (<build>/wine2),
# each with its own Xvfb and wineserver, and ctest runs one test at a time on each. The programs that mostly wait on
# servers and timers (the end-to-end runs against silent servers) take lane 2, so that their waits overlap the other
# window tests, and so do enough window tests to give both lanes about the same work: the lanes are the longest chains
# of a run, and the run lasts as long as the longer one. SECONDS is the test's usual time on CI; within a lane ctest
# starts the long tests first, so that no long test ends a lane's chain while the other lane idles.
function(trelm_display_test test)
    cmake_parse_arguments(D "" "LANE;SECONDS" "" ${ARGN})
    if(D_LANE AND NOT D_LANE STREQUAL "1")
        if(NOT D_LANE STREQUAL "2")
            message(FATAL_ERROR "trelm_display_test(${test}): LANE is 1 or 2, not ${D_LANE}")
        endif()
        set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK display2)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT TRELM_WINE_SESSION=wine2)
    else()
        set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK display)
    endif()
    if(NOT D_SECONDS)
        set(D_SECONDS 0)
    endif()
    # Above every test without a display when both wait for a free job: a lane left idle makes the run longer.
    math(EXPR cost "1000 + ${D_SECONDS}")
    set_tests_properties(${test} PROPERTIES COST ${cost})
endfunction()

# trelm_background_test(<test>)
# A test without a display runs its Windows programs at a lower priority (scripts/wine-run.in): the window tests of
# the two lanes mostly wait on round trips through Xvfb and the wineserver, and each of those waits for a processor
# when a computing test beside them has the same priority; a starved window test took six times its usual time.
function(trelm_background_test test)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT TRELM_NICE=10)
endfunction()

# trelm_script_test(<test> TIMEOUT <s>)
# A test that ctest runs through a shell script of named, bounded steps (testsupport/steps.sh): ctest's time-out, and
# the same figure in the script's environment, below which the script bounds its steps. So a step that hangs ends
# while the script can still clean up and say which step it was; ctest's own kill at its time-out runs no trap.
function(trelm_script_test test)
    cmake_parse_arguments(S "" "TIMEOUT" "" ${ARGN})
    if(NOT S_TIMEOUT)
        message(FATAL_ERROR "trelm_script_test(${test}): TIMEOUT is needed")
    endif()
    set_tests_properties(${test} PROPERTIES TIMEOUT ${S_TIMEOUT})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT TRELM_TEST_TIMEOUT=${S_TIMEOUT})
endfunction()

# trelm_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [DISPLAY [LANE 2] [SECONDS <s>]] [TIMEOUT <s>]
#                 [RUN_UNDER <script>])
# One test program per layer. DISPLAY marks programs that move the mouse, take focus or read the screen: ctest
# runs those one at a time on a display (trelm_display_test above).
function(trelm_add_gtest name)
    cmake_parse_arguments(T "DISPLAY" "TIMEOUT;LANE;SECONDS;RUN_UNDER" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} gtest_main gtest)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/testsupport)
    # The test's own sources build for a quick compile (a third less time than -O2), as one unit (above); the
    # libraries under test keep the build's optimisation, and no test measures the speed of its own code
    # (benchmarks are tools).
    target_compile_options(${name} PRIVATE ${TRELM_TEST_CODE_OPTIONS})
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE OFF UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${TRELM_TEST_UNITY_BATCH})
    if(T_RUN_UNDER)
        # A script that sets up the program's surroundings and runs it through wine-run.
        add_test(NAME ${name} COMMAND bash ${T_RUN_UNDER} ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:${name}>
            --gtest_color=no)
    else()
        add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    if(T_RUN_UNDER)
        trelm_script_test(${name} TIMEOUT ${T_TIMEOUT})
    endif()
    if(T_DISPLAY)
        trelm_display_test(${name} LANE "${T_LANE}" SECONDS "${T_SECONDS}")
    elseif(T_LANE OR T_SECONDS)
        message(FATAL_ERROR "trelm_add_gtest(${name}): LANE and SECONDS belong to DISPLAY programs")
    else()
        trelm_background_test(${name})
    endif()
endfunction()

# Precompiled headers: most sources include windows.h and the standard library, and parsing them is a third of a
# compile. Two headers are precompiled once per build, one for the product's code and one for test code (its own
# optimisation level and GoogleTest), and every target whose flags match one of them reuses it; a target with flags
# of its own (an extra optimisation or sanitiser option) compiles as before. Every source then sees windows.h, the
# Windows-free ones too: they must not use the names it defines as macros (far, near, ERROR ...), and a build without
# the headers (the default under ccache) is the one that shows a missing include. Off by default under ccache,
# which cannot cache a compile that reads a precompiled header unless its sloppiness settings allow it.
set(_trelm_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(_trelm_pch_default OFF)
endif()
option(TRELM_PRECOMPILED_HEADERS "Precompile windows.h, the standard library and GoogleTest once per build"
    ${_trelm_pch_default})
set(TRELM_PCH_HEADERS <windows.h> <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <vector>)

function(_trelm_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _trelm_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt, when every target exists.
function(trelm_precompile_headers)
    if(NOT TRELM_PRECOMPILED_HEADERS)
        return()
    endif()
    set(carrier_source ${CMAKE_BINARY_DIR}/trelm_pch/carrier.cpp)
    file(CONFIGURE OUTPUT ${carrier_source} CONTENT "// Carries the precompiled headers the other targets reuse.\n")
    add_library(trelm_pch_code OBJECT ${carrier_source})
    target_precompile_headers(trelm_pch_code PRIVATE ${TRELM_PCH_HEADERS})
    if(TARGET gtest)
        add_library(trelm_pch_tests OBJECT ${carrier_source})
        target_precompile_headers(trelm_pch_tests PRIVATE ${TRELM_PCH_HEADERS} <gtest/gtest.h>)
        target_compile_options(trelm_pch_tests PRIVATE ${TRELM_TEST_CODE_OPTIONS})
        # GoogleTest's include folders and definitions (an object library links nothing).
        target_link_libraries(trelm_pch_tests PRIVATE gtest)
    endif()

    get_target_property(code_options trelm_pch_code COMPILE_OPTIONS)
    set(tests_options "-")
    if(TARGET trelm_pch_tests)
        get_target_property(tests_options trelm_pch_tests COMPILE_OPTIONS)
    endif()
    _trelm_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(dir ${target} SOURCE_DIR)
        string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/" in_tree)
        if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$"
           OR target MATCHES "^trelm_pch_" OR NOT in_tree EQUAL 0)
            continue()
        endif()
        # Which precompiled header fits: the target's compile options (the build's and its own) decide.
        get_target_property(options ${target} COMPILE_OPTIONS)
        get_target_property(libs ${target} LINK_LIBRARIES)
        if(options STREQUAL code_options)
            set(carrier code)
        elseif(options STREQUAL tests_options AND "gtest" IN_LIST libs)
            set(carrier tests)
        else()
            continue()
        endif()
        # Only C++ targets; a source with options of its own compiles without the header.
        get_target_property(sources ${target} SOURCES)
        set(cxx_sources 0)
        set(other_sources 0)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            if(source MATCHES "\\.c$")
                set(other_sources 1)
            elseif(source MATCHES "\\.cpp$")
                math(EXPR cxx_sources "${cxx_sources} + 1")
                get_source_file_property(own_options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
                if(own_options)
                    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
                endif()
            endif()
        endforeach()
        if(cxx_sources GREATER 0 AND NOT other_sources)
            target_precompile_headers(${target} REUSE_FROM trelm_pch_${carrier})
        endif()
    endforeach()
endfunction()
