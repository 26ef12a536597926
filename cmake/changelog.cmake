# The Debian changelog's top entry, read by cpack; the release tests read
# it in checks/changelog.sh.

# changelog_top_entry(<changelog> <version-var> <distribution-var>): the
# version and the distribution of the top entry, from its first line
# ("circle-area (1.0.0) unstable; urgency=medium").
function(changelog_top_entry changelog version_var distribution_var)
  file(READ "${changelog}" text LIMIT 1000)
  string(REGEX MATCH "^[^\n]*" first_line "${text}")
  if(NOT first_line MATCHES "^circle-area \\(([^)]+)\\) ([A-Za-z0-9-]+); urgency=[a-z]+$")
    message(FATAL_ERROR "${changelog}: the first line is not the heading of a changelog entry "
                        "for circle-area (\"circle-area (<version>) unstable; urgency=medium\"):\n"
                        "${first_line}")
  endif()
  set(${version_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${distribution_var} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# changelog_require_released(<changelog> <distribution>): stops unless the
# top entry names a distribution. dch -v writes UNRELEASED, a draft dated
# when it was begun, and dch -r releases it, dated now: a release and its
# packages carry the version and date of a finished entry.
function(changelog_require_released changelog distribution)
  if(distribution STREQUAL "UNRELEASED")
    message(FATAL_ERROR "${changelog}: the top entry is still UNRELEASED, as dch -v leaves it; "
                        "release it with 'dch -r \"\" --changelog packaging/changelog' "
                        "(see HACKING.md, Releases)")
  endif()
endfunction()
