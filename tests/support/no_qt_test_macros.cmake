# Fails when a test under TESTS_DIR uses Qt's test macros. Inside a GoogleTest test they cannot
# fail it: on failure they only return from the test body, which GoogleTest counts as a pass.
# Use GoogleTest assertions, and eventually() from support/eventually.h for waiting.
# Run as: cmake -DTESTS_DIR=<tests> -P no_qt_test_macros.cmake
if(NOT TESTS_DIR)
    message(FATAL_ERROR "TESTS_DIR is not set")
endif()
file(GLOB_RECURSE sources "${TESTS_DIR}/*.cpp" "${TESTS_DIR}/*.h")
set(pattern "(QTRY_[A-Z_]+|QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z_]*|QFAIL|QSKIP|QEXPECT_FAIL)[ \t]*\\(")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH shown "${TESTS_DIR}" "${source}")
        string(STRIP "${line}" line)
        string(APPEND found "  ${shown}: ${line}\n")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Qt test macros cannot fail a GoogleTest test; use GoogleTest "
                        "assertions (and eventually() for waiting) instead:\n${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} test sources use no Qt test macros")
