# The release's own checks: the changelog's top entry is the release of the
# version that project(VERSION) sets; its date, which the man pages and
# packages carry (cmake/source-date.cmake), is read as date(1) reads it, and
# SOURCE_DATE_EPOCH is left to the configure's later children as it was.

circle_area_test(NAME release.changelog_names_version LABEL release
                 COMMAND checks/changelog.sh "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}/packaging/changelog"
                         "${PROJECT_VERSION}")
circle_area_test(NAME release.source_date_environment LABEL release
                 COMMAND checks/source_date.sh environment "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}"
                         "${PROJECT_BINARY_DIR}/source-date-environment")

# The release steps as HACKING.md gives them, with Debian's dch.
find_program(circle_area_DCH_PROGRAM dch)
tool_packages(dch packages)
add_feature_info("Release steps check" circle_area_DCH_PROGRAM
                 "release.dch_steps: dch -v, then dch -r, give an entry the release takes (Debian: ${packages})")
circle_area_test(NAME release.dch_steps LABEL release
                 COMMAND checks/dch.sh "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/dch-test")

# The release time read from the changelog as date(1) would read it: time
# zones both ways, leap days, the turn of the year and of centuries, a day
# without its leading zero.
function(source_date_test name date)
  circle_area_test(NAME release.source_date_reads_${name} LABEL release
                   COMMAND checks/source_date.sh date "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}"
                           "${PROJECT_BINARY_DIR}/source-date-${name}" "${date}")
endfunction()
source_date_test(utc "Sun, 20 Dec 2026 12:00:00 +0000")
source_date_test(the_epoch "Thu, 01 Jan 1970 00:00:00 +0000")
source_date_test(a_leap_day_east "Tue, 29 Feb 2028 23:59:59 +0130")
source_date_test(a_zone_west "Sat, 03 Feb 2001 04:05:06 -0800")
source_date_test(a_day_without_its_zero "Mon, 1 Mar 2100 00:00:00 +0000")
source_date_test(a_century_leap_year "Wed, 01 Mar 2000 00:00:00 +0000")
source_date_test(the_turn_of_the_year "Fri, 31 Dec 1999 23:59:59 -1200")
