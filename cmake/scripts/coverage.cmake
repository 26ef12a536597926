# Script: cmake -DACTION=reset|report -DSOURCE_DIR=... -DBUILD_DIR=... -DGCOVR=...
#         -P coverage.cmake
# reset: removes the counters (.gcda files) that earlier runs left in
# BUILD_DIR. report: prints the line and branch coverage of the programs' own
# code, writes BUILD_DIR/coverage/index.html and, with every line's count,
# coverage.json, and fails unless every line was reached.

# A script has no policies of its own: without these, file(GLOB_RECURSE)
# follows links to folders, out of the tree (CMP0009).
cmake_policy(VERSION 3.25)

if(ACTION STREQUAL "reset")
  file(GLOB_RECURSE counters "${BUILD_DIR}/*.gcda")
  if(counters)
    file(REMOVE ${counters})
  endif()
  return()
elseif(NOT ACTION STREQUAL "report")
  message(FATAL_ERROR "coverage.cmake: ACTION must be reset or report")
endif()

file(MAKE_DIRECTORY "${BUILD_DIR}/coverage")
# The programs' code, not the tests' or the helpers'. gcovr reads a filter
# that is not an absolute path as relative to its working folder, which is
# the build tree: the sources' path goes in front, as a literal.
string(REGEX REPLACE "([][+.*()^$?|\\{}])" "\\\\\\1" sources "${SOURCE_DIR}")
set(filters --filter "${sources}/circle_area/(circle|list_writer|main)\\.[ch]pp$"
            --filter "${sources}/hello/hello\\.cpp$")
# Only this tree's counters are read (the search path), and gcov's own files
# are made in it too (the working folder), never in the sources.
execute_process(
  COMMAND "${GCOVR}" --root "${SOURCE_DIR}" --object-directory "${BUILD_DIR}" ${filters}
          --exclude-unreachable-branches --exclude-throw-branches
          --txt - --html-details "${BUILD_DIR}/coverage/index.html"
          --json "${BUILD_DIR}/coverage/coverage.json" --print-summary
          --fail-under-line 100 "${BUILD_DIR}"
  WORKING_DIRECTORY "${BUILD_DIR}"
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "coverage: gcovr failed, or not every line of the programs was reached "
                      "(status ${status}); see ${BUILD_DIR}/coverage/index.html")
endif()
message(STATUS "coverage report: ${BUILD_DIR}/coverage/index.html")
