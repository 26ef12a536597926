# source_date_epoch(<var> <source-dir>): the time, in seconds since the
# epoch, that everything a build ships carries: SOURCE_DATE_EPOCH where the
# environment sets it, else the date of the top entry of
# packaging/changelog, the release's own date, as Debian takes it too. It
# depends on nothing but the source tree: a clone and an unpacked source
# release of one commit give the same bytes, with or without git. Included
# by the build (for the man pages' dates) and by cpack (for the packages'
# time stamps), so that both read one clock.
function(source_date_epoch var source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a number of seconds")
    endif()
    set(${var} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  set(changelog "${source_dir}/packaging/changelog")
  # The trailer line of the top entry: " -- Name <address>  Sun, 20 Dec 2026 12:00:00 +0000".
  file(STRINGS "${changelog}" trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  # The date follows the two blanks after the address; the weekday is left
  # out, since the date alone decides.
  string(REGEX REPLACE "^.*>  ([A-Z][a-z][a-z], )?" "" date "${trailer}")
  if(NOT date MATCHES
     "^([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${changelog}: the top entry has no date in Debian's format "
                        "(\"Sun, 20 Dec 2026 12:00:00 +0000\"): '${trailer}'")
  endif()
  set(group 0)
  foreach(name day month_name year hour minute second sign offset_hours offset_minutes)
    math(EXPR group "${group} + 1")
    set(${name} "${CMAKE_MATCH_${group}}")
  endforeach()
  # math(EXPR) reads "08" as eight: leading zeros need no care.
  list(FIND months "${month_name}" month)
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: the top entry's month '${month_name}' is not one of ${months}")
  endif()
  math(EXPR month "${month} + 1")
  # Days since 1970-01-01 of the civil date, counting years from March so
  # that the leap day comes last (H. Hinnant's days_from_civil).
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month_from_march "${month} + 9")
  else()
    math(EXPR month_from_march "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR epoch "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} ${sign} -1 * (${offset_hours} * 3600 + ${offset_minutes} * 60)")
  set(${var} "${epoch}" PARENT_SCOPE)
endfunction()

# source_date(<var> <format> <source-dir>): that time in UTC, formatted as
# string(TIMESTAMP) does, which reads it from SOURCE_DATE_EPOCH.
function(source_date var format source_dir)
  source_date_epoch(epoch "${source_dir}")
  set(was_set FALSE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(was_set TRUE)
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP date "${format}" UTC)
  # Set empty, it would still be set for every later compile of the
  # configure, and clang 19 refuses an empty one: unset where it was unset.
  if(was_set)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${var} "${date}" PARENT_SCOPE)
endfunction()
