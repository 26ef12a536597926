# Script for add_output_test: cmake -DPROGRAM=... -DEXPECTED=... -DACTUAL=...
# [-DEMULATOR=a|b] [-DARGS=a|b] -P check_run.cmake
# Lists come "|"-joined because ";" would split them on the way here.

foreach(var PROGRAM EXPECTED ACTUAL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_run.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")

execute_process(
  COMMAND ${emulator} "${PROGRAM}" ${args}
  OUTPUT_FILE "${ACTUAL}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ${args}: exit status ${status}, expected 0\n${errors}")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} ${args}: unexpected standard error:\n${errors}")
endif()

file(READ "${EXPECTED}" expected_hex HEX)
file(READ "${ACTUAL}" actual_hex HEX)
if(NOT actual_hex STREQUAL expected_hex)
  file(READ "${EXPECTED}" expected_text)
  file(READ "${ACTUAL}" actual_text)
  message(FATAL_ERROR
    "${PROGRAM} ${args}: standard output differs from ${EXPECTED}\n"
    "expected (hex ${expected_hex}):\n[${expected_text}]\n"
    "actual (hex ${actual_hex}):\n[${actual_text}]")
endif()
message(STATUS "${PROGRAM} ${args}: output matches ${EXPECTED}")
