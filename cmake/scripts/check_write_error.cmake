# Script: cmake -DPROGRAM=... -DOUTPUT=dev_full|closed -DMESSAGE=... [-DEMULATOR=a|b]
#         -P check_write_error.cmake
# Runs the program with its standard output on /dev/full or closed, and
# requires exit status 1 and one line on standard error that begins with
# MESSAGE. For builds whose fault tests cannot run in process (the Windows
# build under Wine); a shell makes the redirection, since execute_process
# cannot close a descriptor.

foreach(var PROGRAM OUTPUT MESSAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_write_error.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(OUTPUT STREQUAL "dev_full")
  set(redirect ">/dev/full")
elseif(OUTPUT STREQUAL "closed")
  set(redirect ">&-")
else()
  message(FATAL_ERROR "check_write_error.cmake: OUTPUT must be dev_full or closed")
endif()

execute_process(
  COMMAND sh -c "exec \"$@\" ${redirect}" sh ${emulator} "${PROGRAM}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "${PROGRAM} with standard output ${OUTPUT}: exit status ${status}, "
                      "expected 1\n${errors}")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
string(REGEX MATCHALL "\n" newlines "${errors}")
list(LENGTH newlines lines)
if(NOT at EQUAL 0 OR NOT lines EQUAL 1 OR NOT errors MATCHES "\n$")
  message(FATAL_ERROR "${PROGRAM} with standard output ${OUTPUT}: standard error is\n"
                      "[${errors}]\nnot one line that begins with \"${MESSAGE}\"")
endif()
message(STATUS "${PROGRAM} with standard output ${OUTPUT}: ${errors}")
