# Script: cmake -DPROGRAM_DIR=... -DDOCUMENT=... -DDRIVER=... -P org_test.cmake
# Runs the Org document in Emacs batch mode with the built program first on
# PATH. Without Emacs the test reports itself skipped, unless the environment
# sets REQUIRE_OPTIONAL_TESTS.

include("${CMAKE_CURRENT_LIST_DIR}/skip_test.cmake")

find_program(EMACS emacs)
if(NOT EMACS)
  skip_test("emacs not found; install Debian's emacs-nox to run this test")
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PATH=${PROGRAM_DIR}:$ENV{PATH}"
          "${EMACS}" --batch -Q -l "${DRIVER}" "${DOCUMENT}"
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the Org document did not read the table (status ${status})")
endif()
