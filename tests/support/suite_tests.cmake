# Writes the ctest file of a GoogleTest program with one ctest test per suite (run with
# --gtest_filter=<suite>.*). A process per suite instead of per case: the programs load some
# 170 shared libraries, and loading them took most of the test run's time.
# Run by the program's post-build step: cmake -D EXECUTABLE=... -D LABEL=... -D WORKING_DIR=...
# -D OUT=... -D LIST_TIMEOUT=<seconds> [-D LAUNCHER=<program the test's command is run through>] [-D COST=<each test's ctest
# COST>] -P suite_tests.cmake
# The listing itself takes tens of milliseconds, but on a machine busy with other builds the
# loader's reading of the program's libraries has taken over a minute: the bound (LIST_TIMEOUT,
# set in tests/CMakeLists.txt) only catches a program that hangs, never a slow one.
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT ${LIST_TIMEOUT}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

set(launcher "")
if(LAUNCHER)
  set(launcher "[==[${LAUNCHER}]==] ")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(cost "")
if(COST)
  set(cost " COST ${COST}")
endif()
set(content "")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot (typed and parameterised suites add a comment); the
  # cases below it are indented. gtest_main's own first line has spaces before its dot.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_")
      string(APPEND content
             "add_test([==[${suite}]==] ${launcher}[==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
             "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${LABEL}]==]"
             " WORKING_DIRECTORY [==[${WORKING_DIR}]==] SKIP_REGULAR_EXPRESSION [==[\\[ SKIPPED, NONE FAILED \\]]==]${cost})\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
