# Script: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P source_date_test.cmake
# The release's time as source_date_epoch reads it from a changelog's top
# entry, against the seconds that date(1) gives for the same dates: time
# zones both ways, leap days, the turn of the year and of centuries, a day
# without its leading zero. A malformed date must stop the build, not date
# it wrongly.

include("${SOURCE_DIR}/cmake/source-date.cmake")
unset(ENV{SOURCE_DATE_EPOCH})

set(cases
    "Sun, 20 Dec 2026 12:00:00 +0000=1797768000"
    "Thu, 01 Jan 1970 00:00:00 +0000=0"
    "Tue, 29 Feb 2028 23:59:59 +0130=1835476199"
    "Sat, 03 Feb 2001 04:05:06 -0800=981201906"
    "Mon, 1 Mar 2100 00:00:00 +0000=4107542400"
    "Wed, 01 Mar 2000 00:00:00 +0000=951868800"
    "Fri, 31 Dec 1999 23:59:59 -1200=946727999")
file(MAKE_DIRECTORY "${WORK_DIR}/packaging")
# A second entry below the top one: only the top entry counts.
set(older_entry "\ncircle-area (0.9) unstable; urgency=low\n\n  * Older.\n\n -- A <a@example.invalid>  Mon, 02 Jan 2006 15:04:05 +0000\n")
foreach(case IN LISTS cases)
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 date)
  list(GET case 1 expected)
  file(WRITE "${WORK_DIR}/packaging/changelog"
       "circle-area (1.0) unstable; urgency=medium\n\n  * Entry.\n\n -- A <a@example.invalid>  ${date}\n${older_entry}")
  source_date_epoch(epoch "${WORK_DIR}")
  if(NOT epoch STREQUAL expected)
    message(FATAL_ERROR "'${date}' gave ${epoch}, not ${expected}")
  endif()
endforeach()

# A bad date fails the configure that reads it, naming the changelog.
file(WRITE "${WORK_DIR}/packaging/changelog"
     "circle-area (1.0) unstable; urgency=medium\n\n  * Entry.\n\n -- A <a@example.invalid>  20 December 2026\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DWORK_DIR=${WORK_DIR}" "-DSOURCE_DIR=${SOURCE_DIR}"
          -P "${CMAKE_CURRENT_LIST_DIR}/source_date_read.cmake"
  RESULT_VARIABLE status ERROR_VARIABLE error)
# CMake wraps an error's text to fit its lines, wherever the path makes it
# break: the words are matched with the breaks undone.
string(REGEX REPLACE "[ \n]+" " " error_words "${error}")
if(status STREQUAL "0" OR NOT error_words MATCHES "no date in Debian's format")
  message(FATAL_ERROR "a malformed date was taken (status ${status}):\n${error}")
endif()
list(LENGTH cases count)
message(STATUS "source_date_epoch: ${count} dates read as date(1) reads them")
