# Script: cmake -DPAGE=... -DMAN=... -P man_test.cmake
# Renders a man page with man(1), warnings on, and requires a clean render
# that has the sections a reader looks for. MAN is the man that configuring
# found; without it the test reports itself skipped, unless the environment
# sets REQUIRE_OPTIONAL_TESTS.

include("${CMAKE_CURRENT_LIST_DIR}/skip_test.cmake")

if(NOT MAN OR NOT EXISTS "${MAN}")
  skip_test("man not found; install Debian's man-db to run this test")
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 LC_ALL=C.UTF-8
          "${MAN}" --warnings -l "${PAGE}"
  OUTPUT_VARIABLE page
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "0" OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE}: status ${status}\n${warnings}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES)
  if(NOT page MATCHES "\n${section}\n")
    message(FATAL_ERROR "${PAGE} has no ${section} section:\n${page}")
  endif()
endforeach()
message(STATUS "${PAGE} renders without warnings")
