# Read by cpack before it makes each package. Archive and member time stamps
# come from SOURCE_DATE_EPOCH, which cpack honours; where the caller has not
# set it, it is the time of the commit being packaged, so that two builds of
# one commit make identical packages.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C "${CPACK_CIRCLE_AREA_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status
    ERROR_QUIET)
  if(NOT status STREQUAL "0" OR NOT commit_time MATCHES "^[0-9]+$")
    # A source tree without its history: a fixed time, 2026-12-20 00:00 UTC.
    set(commit_time 1797724800)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
endif()
