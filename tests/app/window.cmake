# The main window: the editors' rules in-process, and TrelmMail.exe driven from outside in private program folders.
if(NOT TARGET app_editors)
    return()
endif()
trelm_add_gtest(app_editors_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EditorsTest.cpp LIBS app_editors)
trelm_add_gtest(app_mainformlayout_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainFormPlacementTest.cpp
    ${CMAKE_SOURCE_DIR}/app/MainFormLayout.cpp LIBS classlib)
target_include_directories(app_mainformlayout_tests PRIVATE ${CMAKE_SOURCE_DIR})
if(NOT TARGET app_mainform OR NOT TARGET netlib_testsupport)
    return()
endif()
trelm_add_gtest(app_mainwindow_tests DISPLAY SECONDS 230 TIMEOUT 900
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/UnloadedSettingsTest.cpp
        ${CMAKE_SOURCE_DIR}/app/MainFormLayout.cpp
    LIBS notifier_testsupport app_settingsfile app_lang app_autostart app_weblinks identity netlib_testsupport classlib)
add_dependencies(app_mainwindow_tests TrelmMail app_files)
# The main window made in the test's own process (its skin container and handle counts).
if(TARGET app_resources)
    trelm_add_gtest(app_mainform_tests DISPLAY LANE 2 SECONDS 120 TIMEOUT 600 SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainFormSkinTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MainFormLooksTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainFormReentryTest.cpp
        LIBS app_mainform app_resources)
    target_compile_definitions(app_mainform_tests PRIVATE TRELM_SKIN_FIXTURES="Z:${CMAKE_SOURCE_DIR}/tests/skin/fixtures"
        TRELM_SKINSET="Z:${TRELM_SKINSET_DIR}/notifier")
    if(TARGET skinset)
        add_dependencies(app_mainform_tests skinset)
    endif()
endif()
# Reminder popups and the fired list on screens of other sizes: each run has a display of its own (popup-screens.sh).
if(TARGET app_notify)
    add_executable(app_popup_tests ${CMAKE_CURRENT_LIST_DIR}/PopupScreenTest.cpp)
    target_link_libraries(app_popup_tests PRIVATE notifier_testsupport app_settingsfile app_notify app_engine identity
        classlib gtest_main gtest)
    target_include_directories(app_popup_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/app)
    target_compile_options(app_popup_tests PRIVATE ${TRELM_TEST_CODE_OPTIONS})
    add_dependencies(app_popup_tests TrelmMail app_files)
    add_test(NAME app_popup_screens COMMAND ${CMAKE_CURRENT_LIST_DIR}/popup-screens.sh ${CMAKE_BINARY_DIR}
        $<TARGET_FILE:app_popup_tests> 1024x768 1366x768:PopupLetterTest.*:*Russian 1920x1080:-PopupLetterTest.*
        -- --gtest_color=no)
    # On displays of its own, beside the lanes; started early, as the lanes' long tests are.
    set_tests_properties(app_popup_screens PROPERTIES COST 1100
        WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} RESOURCE_LOCK trelm_screens)
    trelm_script_test(app_popup_screens TIMEOUT 600)
    # The main window's placement on the screens: one program start on each (the screens' prefix is shared, so the
    # two runs take turns).
    add_executable(app_mainwindow_screen_tests ${CMAKE_CURRENT_LIST_DIR}/MainWindowScreenTest.cpp)
    target_link_libraries(app_mainwindow_screen_tests PRIVATE notifier_testsupport app_settingsfile identity classlib
        gtest_main gtest)
    target_include_directories(app_mainwindow_screen_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests
        ${CMAKE_SOURCE_DIR}/tests/app)
    target_compile_options(app_mainwindow_screen_tests PRIVATE ${TRELM_TEST_CODE_OPTIONS})
    add_dependencies(app_mainwindow_screen_tests TrelmMail app_files)
    add_test(NAME app_mainwindow_screens COMMAND ${CMAKE_CURRENT_LIST_DIR}/popup-screens.sh ${CMAKE_BINARY_DIR}
        $<TARGET_FILE:app_mainwindow_screen_tests> 1024x768 1366x768 1280x1024 -- --gtest_color=no)
    set_tests_properties(app_mainwindow_screens PROPERTIES COST 1000
        WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} RESOURCE_LOCK trelm_screens)
    trelm_script_test(app_mainwindow_screens TIMEOUT 300)
endif()
