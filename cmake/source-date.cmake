# source_date_epoch(<var> <source-dir>): the time, in seconds since the
# epoch, that everything a build ships carries: SOURCE_DATE_EPOCH where the
# caller sets it, else the time of the commit being built, else a fixed
# time for a source tree without its history. Included by the build (for
# the man pages' dates) and by cpack (for the packages' time stamps), so
# that both read one clock.
function(source_date_epoch var source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${var} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND git -C "${source_dir}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status
    ERROR_QUIET)
  if(NOT status STREQUAL "0" OR NOT commit_time MATCHES "^[0-9]+$")
    # 2026-12-20 00:00 UTC.
    set(commit_time 1797724800)
  endif()
  set(${var} "${commit_time}" PARENT_SCOPE)
endfunction()

# source_date(<var> <format> <source-dir>): that time in UTC, formatted as
# string(TIMESTAMP) does, which reads it from SOURCE_DATE_EPOCH.
function(source_date var format source_dir)
  source_date_epoch(epoch "${source_dir}")
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP date "${format}" UTC)
  # Setting it empty unsets it, as it was where the caller had not set it.
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${var} "${date}" PARENT_SCOPE)
endfunction()
