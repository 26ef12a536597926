# Script: cmake -DPROGRAM=... [-DEMULATOR=a|b] -DEMACS=... -DDOCUMENT=...
#         -DDRIVER=... -DWORK_DIR=... -P org_test.cmake
# Runs the Org document in Emacs batch mode with the built program first on
# PATH as circle_area (a wrapper that starts it under EMULATOR, where one is
# given). EMACS is the Emacs that configuring found; without it the test
# reports itself skipped, unless the environment sets REQUIRE_OPTIONAL_TESTS.

include("${CMAKE_CURRENT_LIST_DIR}/skip_test.cmake")

if(NOT EMACS OR NOT EXISTS "${EMACS}")
  skip_test("emacs not found; install Debian's emacs-nox to run this test")
endif()

set(bin "${WORK_DIR}/bin")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${bin}")
if(EMULATOR)
  string(REPLACE "|" ";" words "${EMULATOR}")
  list(APPEND words "${PROGRAM}")
  set(command "exec")
  foreach(word IN LISTS words)
    string(APPEND command " '${word}'")
  endforeach()
  file(CONFIGURE OUTPUT "${bin}/circle_area" CONTENT "#!/bin/sh\n${command} \"$@\"\n")
  file(CHMOD "${bin}/circle_area" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
else()
  file(CREATE_LINK "${PROGRAM}" "${bin}/circle_area" SYMBOLIC)
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PATH=${bin}:$ENV{PATH}"
          "${EMACS}" --batch -Q -l "${DRIVER}" "${DOCUMENT}"
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the Org document did not read the table (status ${status})")
endif()
