# Run after a test program is linked: asks the program for its tests and
# writes one CTest test per test suite, which runs the suite's tests in one
# process. A sanitized test program takes a tenth to a quarter of a second
# to start, which for most tests is more than the test itself, so a process
# per suite instead of per test saves a third of the suite's time on a small
# machine; tests of one suite share one process as they do when the program
# is run by hand.
#
# Variables: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_TIMEOUT (seconds for one
# test; a suite gets it once plus a share for each further test),
# TEST_LABELS, CTEST_FILE (the file written), DISCOVERY_TIMEOUT, TEST_COSTS
# (the measured seconds of the long suites, SuiteCosts.txt).

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# A suite line starts in the first column and ends its name with a dot
# ("Suite." or "Prefix/Suite/0.  # TypeParam = int"); its tests follow,
# indented. A suite whose every test is disabled runs nothing and is left out.
# Parameter values printed after a test may hold brackets and semicolons,
# which would change how the lines split into a list; names never do.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      if(NOT DEFINED count_${suite})
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests:\n${listing}")
endif()

# CTest starts the costliest tests first, so that no long suite is left
# running alone at the end: a suite costs the seconds it was measured to
# take, or else a fifth of a second for each of its tests.
if(TEST_COSTS AND EXISTS "${TEST_COSTS}")
  file(STRINGS "${TEST_COSTS}" cost_lines REGEX "^[0-9]+ ")
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([0-9]+) (.+)$")
      set("measured_${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
set(script "")
foreach(suite IN LISTS suites)
  math(EXPR timeout "${TEST_TIMEOUT} + (${count_${suite}} - 1) * 60")
  if(DEFINED "measured_${suite}")
    set(cost "${measured_${suite}}")
  else()
    math(EXPR tenths "${count_${suite}} * 2")
    set(cost "0.${tenths}")
    if(tenths GREATER_EQUAL 10)
      math(EXPR whole "${tenths} / 10")
      math(EXPR rest "${tenths} % 10")
      set(cost "${whole}.${rest}")
    endif()
  endif()
  string(APPEND script
    "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " TIMEOUT ${timeout} COST ${cost}")
  if(TEST_LABELS)
    string(APPEND script " LABELS [==[${TEST_LABELS}]==]")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
