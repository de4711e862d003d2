# Tests of the mail check: scripted TLS servers and the private Dovecot of tests/netlib. The check itself
# (mailcheck_tests) stands on netlib alone; the thread (mailcheck_thread_tests) adds classlib.
if(NOT TARGET app_mailcheck OR NOT TARGET netlib_testsupport)
    return()
endif()
# At the lower priority of a test without a display it takes about 500 s on two cores that other work keeps busy.
trelm_add_gtest(mailcheck_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MailCheckTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MailCheckDovecotTest.cpp
    LIBS app_mailcheck netlib_testsupport TIMEOUT 900)
target_compile_definitions(mailcheck_tests PRIVATE NETLIB_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/netlib/fixtures")
netlib_use_dovecot(mailcheck_tests)

# A check where the name server never answers: the program runs in a network namespace of its own.
trelm_add_gtest(silent_name_server_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SilentNameServerTest.cpp
    LIBS app_mailcheck netlib_testsupport RUN_UNDER ${CMAKE_SOURCE_DIR}/testsupport/silent-name-server.sh TIMEOUT 120)

if(TARGET app_threadconect)
    trelm_add_gtest(mailcheck_thread_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MailCheckThreadTest.cpp
        LIBS app_threadconect netlib_testsupport TIMEOUT 300)
    netlib_use_dovecot(mailcheck_thread_tests)
endif()
