# Script: cmake -DCHANGELOG=... -DVERSION=... -P changelog_test.cmake
# Requires that the Debian changelog's top entry is for VERSION, the
# project's own: a release bump that forgets the entry fails here.

file(READ "${CHANGELOG}" changelog)
string(REGEX MATCH "^[^\n]*" first_line "${changelog}")
if(NOT first_line MATCHES "^circle-area \\(([^)]+)\\) [a-z-]+; urgency=[a-z]+$")
  message(FATAL_ERROR "${CHANGELOG}: the first line is not a changelog entry's:\n${first_line}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the top entry is for ${CMAKE_MATCH_1}, but the project is "
                      "${VERSION}; add an entry for ${VERSION} (see HACKING.md, Releases)")
endif()
message(STATUS "${CHANGELOG}: the top entry is for ${VERSION}")
