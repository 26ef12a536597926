# Script: cmake -DPROGRAM=... [-DEMULATOR=a|b] -DEMACS=... -DDOCUMENT=...
#         -DDRIVER=... -DWORK_DIR=... -P org_test.cmake
# Runs the whole Org document in a stock Emacs, in batch mode, with the
# built program first on PATH as circle_area (a wrapper that starts it
# under EMULATOR, where one is given). EMACS is the Emacs that configuring found; without it the test
# reports itself skipped, unless the environment sets REQUIRE_OPTIONAL_TESTS.

include("${CMAKE_CURRENT_LIST_DIR}/skip_test.cmake")

if(NOT EMACS OR NOT EXISTS "${EMACS}")
  skip_test("emacs not found; install Debian's emacs-nox to run this test")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/program_on_path.cmake")
set(bin "${WORK_DIR}/bin")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${bin}")
program_on_path("${bin}" circle_area "${PROGRAM}" "${EMULATOR}")

# As a user runs it: a stock Emacs (-Q) visits a copy of the document (so
# that its lock and any temporary file stay here), and the driver runs the
# whole buffer, answering "yes" each time Emacs asks whether to evaluate a
# block, one answer for each of the document's blocks.
get_filename_component(name "${DOCUMENT}" NAME)
file(COPY "${DOCUMENT}" DESTINATION "${WORK_DIR}")
file(STRINGS "${DOCUMENT}" blocks REGEX "^#\\+begin_src ")
list(LENGTH blocks block_count)
string(REPEAT "yes\n" ${block_count} answers)
file(WRITE "${WORK_DIR}/answers" "${answers}")
file(MAKE_DIRECTORY "${WORK_DIR}/tmp")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PATH=${bin}:$ENV{PATH}" "TMPDIR=${WORK_DIR}/tmp"
          "${EMACS}" --batch -Q "${WORK_DIR}/${name}" -l "${DRIVER}"
  INPUT_FILE "${WORK_DIR}/answers"
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the Org document did not read the table (status ${status})")
endif()
