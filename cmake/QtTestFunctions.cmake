# Run after a Qt Test program is built (cmake -P): asks the program for its
# test functions (-functions) and writes OUT, which ctest includes: one test
# per function, named NAME.function, that runs the program on that function
# alone. LABELS and ENVIRONMENT come as lists joined by commas; TIMEOUT is
# each test's limit in seconds.
foreach(var PROGRAM NAME OUT LABELS ENVIRONMENT TIMEOUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "QtTestFunctions.cmake needs ${var}")
  endif()
endforeach()
string(REPLACE "," ";" labels "${LABELS}")
string(REPLACE "," ";" environment "${ENVIRONMENT}")
# In the sanitizer build a leak the libraries leave at exit would fail the
# listing: the leak checker looks at the tests themselves.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                        ASAN_OPTIONS=detect_leaks=0 "${PROGRAM}" -functions
                OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed (${result}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listed}")
set(text "")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
    continue()
  endif()
  set(function ${CMAKE_MATCH_1})
  string(APPEND text
         "add_test([=[${NAME}.${function}]=] [=[${PROGRAM}]=] [=[${function}]=])\n"
         "set_tests_properties([=[${NAME}.${function}]=] PROPERTIES LABELS [=[${labels}]=] "
         "ENVIRONMENT [=[${environment}]=] TIMEOUT ${TIMEOUT})\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions listed no test function: ${listed}")
endif()
file(WRITE "${OUT}" "${text}")
