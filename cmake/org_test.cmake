# Script: cmake -DPROGRAM_DIR=... -DDOCUMENT=... -DDRIVER=... -P org_test.cmake
# Runs the Org document in Emacs batch mode with the built program first on
# PATH. Without Emacs the test reports itself skipped, unless the environment
# sets REQUIRE_OPTIONAL_TESTS.

find_program(EMACS emacs)
if(NOT EMACS)
  set(reason "emacs not found; install Debian's emacs-nox to run this test")
  # CI sets this so that a missing tool fails instead of passing unnoticed.
  if("$ENV{REQUIRE_OPTIONAL_TESTS}")
    message(FATAL_ERROR "${reason}")
  endif()
  message("SKIPPED: ${reason}")
  return()
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PATH=${PROGRAM_DIR}:$ENV{PATH}"
          "${EMACS}" --batch -Q -l "${DRIVER}" "${DOCUMENT}"
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the Org document did not read the table (status ${status})")
endif()
