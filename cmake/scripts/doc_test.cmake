# Script: cmake -DPROGRAM=... [-DEMULATOR=a|b] -DNAME=circle_area|hello
#         -DREADME=... -DMAN_PAGE=... -P doc_test.cmake
# Runs the program and requires that the output its documentation shows is
# the output it gives: for circle_area, the table in the README and in the
# man page's example; for hello, the man page's od example, byte for byte,
# closing blank included.

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${PROGRAM}" OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM}: exit status ${status}")
endif()

file(READ "${MAN_PAGE}" page)
# The man page's example output: the lines after the command up to .EE,
# with roff's escaped hyphens read as hyphens.
function(man_example command result)
  string(FIND "${page}" "\n${command}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${MAN_PAGE} has no example of ${command}")
  endif()
  string(LENGTH "\n${command}\n" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${page}" ${at} -1 rest)
  string(REGEX REPLACE "(\n|^)(\\$ |\\.EE).*" "\\1" example "${rest}")
  string(REPLACE "\\-" "-" example "${example}")
  set(${result} "${example}" PARENT_SCOPE)
endfunction()

function(expect_same what shown)
  if(NOT shown STREQUAL output_shown)
    message(FATAL_ERROR "${what} shows\n[${shown}]\nbut the program writes\n[${output_shown}]")
  endif()
  message(STATUS "${what} shows the real output")
endfunction()

if(NAME STREQUAL "circle_area")
  set(output_shown "${output}")
  man_example("$ circle_area" shown)
  expect_same("${MAN_PAGE}" "${shown}")

  # The README's first code block that starts with the title line.
  file(READ "${README}" readme)
  string(FIND "${readme}" "```\n #+tblname" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} shows no table")
  endif()
  math(EXPR at "${at} + 4")
  string(SUBSTRING "${readme}" ${at} -1 rest)
  string(FIND "${rest}" "```" end)
  string(SUBSTRING "${rest}" 0 ${end} shown)
  expect_same("${README}" "${shown}")
elseif(NAME STREQUAL "hello")
  # od -An -tx1: a blank before each byte in hexadecimal, then a newline.
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/hello-doc-test.out" "${output}")
  file(READ "${CMAKE_CURRENT_BINARY_DIR}/hello-doc-test.out" hex HEX)
  file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/hello-doc-test.out")
  string(REGEX REPLACE "(..)" " \\1" output_shown "${hex}")
  string(APPEND output_shown "\n")
  man_example("$ hello | od \\-An \\-tx1" shown)
  expect_same("${MAN_PAGE}" "${shown}")
else()
  message(FATAL_ERROR "doc_test.cmake: NAME must be circle_area or hello")
endif()
