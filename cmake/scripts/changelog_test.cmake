# Script: cmake -DCHANGELOG=... -DVERSION=... -P changelog_test.cmake
# Requires that the Debian changelog's top entry is a released entry for
# VERSION, the project's own: a release bump that forgets the entry, or
# leaves it as dch -v writes it, UNRELEASED, fails here.

include("${CMAKE_CURRENT_LIST_DIR}/../changelog.cmake")
changelog_top_entry("${CHANGELOG}" version distribution)
if(NOT version STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the top entry is for ${version}, but the project is "
                      "${VERSION}; add an entry for ${VERSION} (see HACKING.md, Releases)")
endif()
changelog_require_released("${CHANGELOG}" "${distribution}")
message(STATUS "${CHANGELOG}: the top entry is the release of ${VERSION}")
