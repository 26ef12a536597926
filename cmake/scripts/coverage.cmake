# Script: cmake -DACTION=reset|report -DSOURCE_DIR=... -DBUILD_DIR=... -DGCOVR=...
#         -P coverage.cmake
# reset: removes the counters (.gcda files) that earlier runs left in
# BUILD_DIR. report: prints the line and branch coverage of the programs' own
# code, writes BUILD_DIR/coverage/index.html, and fails unless every line was
# reached.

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
# The programs' code, not the tests' or the helpers'.
set(filters --filter "circle_area/(circle|list_writer|main)\\.[ch]pp$" --filter "hello/hello\\.cpp$")
execute_process(
  COMMAND "${GCOVR}" --root "${SOURCE_DIR}" --object-directory "${BUILD_DIR}" ${filters}
          --exclude-unreachable-branches --exclude-throw-branches
          --txt - --html-details "${BUILD_DIR}/coverage/index.html" --print-summary
          --fail-under-line 100
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "coverage: gcovr failed, or not every line of the programs was reached "
                      "(status ${status}); see ${BUILD_DIR}/coverage/index.html")
endif()
message(STATUS "coverage report: ${BUILD_DIR}/coverage/index.html")
