# Script: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DDCH=... -P dch_test.cmake
# The release steps of HACKING.md, followed literally on a copy of the
# changelog: dch -v begins the entry of the next version, which the release
# test refuses, naming UNRELEASED and dch -r, until dch -r releases it; the
# released entry passes, and its date is read. dch comes from devscripts;
# without it the test reports itself skipped, unless the environment sets
# REQUIRE_OPTIONAL_TESTS.

cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/skip_test.cmake")
if(NOT DCH OR NOT EXISTS "${DCH}")
  skip_test("dch not found; install Debian's devscripts to run this test")
endif()
include("${SOURCE_DIR}/cmake/changelog.cmake")
include("${SOURCE_DIR}/cmake/source-date.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/packaging")
set(changelog "${WORK_DIR}/packaging/changelog")
file(COPY_FILE "${SOURCE_DIR}/packaging/changelog" "${changelog}")
changelog_top_entry("${changelog}" current distribution)
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" ignored "${current}")
math(EXPR patch "${CMAKE_MATCH_3} + 1")
set(next "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${patch}")

set(dch ${CMAKE_COMMAND} -E env "DEBFULLNAME=circle-area maintainers"
        "DEBEMAIL=maintainers@circle-area.invalid" "${DCH}" --changelog "${changelog}")
set(check ${CMAKE_COMMAND} "-DCHANGELOG=${changelog}" "-DVERSION=${next}"
          -P "${CMAKE_CURRENT_LIST_DIR}/changelog_test.cmake")

execute_process(COMMAND ${dch} -v "${next}" "The next release." WORKING_DIRECTORY "${WORK_DIR}"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${check} RESULT_VARIABLE status ERROR_VARIABLE error)
string(REGEX REPLACE "[ \n]+" " " error_words "${error}")
if(status STREQUAL "0" OR NOT error_words MATCHES "UNRELEASED" OR NOT error_words MATCHES "dch -r")
  message(FATAL_ERROR "the entry that dch -v begins was not refused as UNRELEASED, "
                      "naming dch -r (status ${status}):\n${error}")
endif()

execute_process(COMMAND ${dch} -r "" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${check} RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the entry that dch -v and dch -r wrote was refused:\n${error}")
endif()
unset(ENV{SOURCE_DATE_EPOCH})
source_date_epoch(epoch "${WORK_DIR}")
message(STATUS "dch -v ${next} and dch -r: the entry passes, dated ${epoch}")
