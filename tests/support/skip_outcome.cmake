# Lists the probe's suites as ctest tests, as every test program's are (suite_tests.cmake), runs
# them with ctest, and fails unless ctest's summary counts the suite with a failed case beside a
# skipped one as failed and the one with a skipped case beside a passed one as skipped.
# -DPROBE=<program> -DSUITE_TESTS=<suite_tests.cmake> -DLIST_TIMEOUT=<seconds> -DDIR=<a folder of its own>
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "EXECUTABLE=${PROBE}" -D LABEL=probe -D "WORKING_DIR=${DIR}"
                        -D "OUT=${DIR}/CTestTestfile.cmake" -D "LIST_TIMEOUT=${LIST_TIMEOUT}" -P "${SUITE_TESTS}"
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "the probe's suites were not listed (${listed})")
endif()
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" WORKING_DIRECTORY "${DIR}" OUTPUT_VARIABLE summary ERROR_VARIABLE summary)
if(NOT summary MATCHES "tests passed, 1 tests failed out of 2"
   OR NOT summary MATCHES "SkipBesideAFailure \\(Failed\\)" OR NOT summary MATCHES "SkipBesideAPass \\(Skipped\\)")
  message(FATAL_ERROR "ctest did not count the skip beside a failure as failed and the one beside a pass as skipped:\n${summary}")
endif()
