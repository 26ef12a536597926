# The Debian changelog's top entry: its heading, and whether it is a
# release. The one reader of the heading, for cpack (packaging/
# cpack-config.cmake) and, in script mode, for the release checks
# (checks/changelog.sh, checks/dch.sh).

# changelog_top_entry(<changelog> <version-var> <refusal-var>): the version
# of the top entry, from its first line ("circle-area (1.0.0) unstable;
# urgency=medium"), and why that entry is no release, or nothing where it is
# one. dch -v writes UNRELEASED, a draft dated when it was begun, and dch -r
# releases it, dated now: a release and its packages carry the version and
# date of a finished entry.
function(changelog_top_entry changelog version_var refusal_var)
  file(READ "${changelog}" text LIMIT 1000)
  string(REGEX MATCH "^[^\n]*" first_line "${text}")
  set(version "")
  set(refusal "")
  if(NOT first_line MATCHES "^circle-area \\(([^)]+)\\) ([A-Za-z0-9-]+); urgency=[a-z]+$")
    string(CONCAT refusal "${changelog}: the first line is not the heading of a changelog entry "
                  "for circle-area (\"circle-area (<version>) unstable; urgency=medium\"): "
                  "${first_line}")
  else()
    set(version "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_2 STREQUAL "UNRELEASED")
      string(CONCAT refusal "${changelog}: the top entry is still UNRELEASED, as dch -v leaves it; "
                    "release it with 'dch -r \"\" --changelog packaging/changelog' "
                    "(see HACKING.md, Releases)")
    endif()
  endif()
  set(${version_var} "${version}" PARENT_SCOPE)
  set(${refusal_var} "${refusal}" PARENT_SCOPE)
endfunction()

# cmake -DCHANGELOG=<changelog> -P cmake/changelog.cmake prints the top
# entry's version on the first line, and on a second why it is no release,
# where it is none.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  changelog_top_entry("${CHANGELOG}" version refusal)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${version}")
  if(refusal)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${refusal}")
  endif()
endif()
