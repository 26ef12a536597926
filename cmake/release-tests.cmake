# The release's own checks: the changelog's top entry is the release of the
# version that project(VERSION) sets, and its date, which the man pages and packages carry
# (cmake/source-date.cmake), is read as date(1) reads it.

add_test(
  NAME release.changelog_names_version
  COMMAND
    ${CMAKE_COMMAND} "-DCHANGELOG=${PROJECT_SOURCE_DIR}/packaging/changelog"
    "-DVERSION=${PROJECT_VERSION}" -P "${PROJECT_SOURCE_DIR}/cmake/scripts/changelog_test.cmake"
)
set_tests_properties(release.changelog_names_version PROPERTIES LABELS release
                                                                TIMEOUT ${default_test_timeout})

# The release's time, which the man pages and packages carry, read from the
# changelog as date(1) would read it.
add_test(
  NAME release.changelog_date
  COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "-DWORK_DIR=${PROJECT_BINARY_DIR}/source-date-test"
          -P "${PROJECT_SOURCE_DIR}/cmake/scripts/source_date_test.cmake"
)
set_tests_properties(release.changelog_date PROPERTIES LABELS release TIMEOUT ${default_test_timeout})

# The release steps as HACKING.md gives them, with Debian's dch.
find_program(DCH_PROGRAM dch)
tool_packages(dch packages)
add_feature_info("Release steps check" DCH_PROGRAM
                 "release.dch_steps: dch -v, then dch -r, give an entry the release takes (Debian: ${packages})")
add_test(NAME release.dch_steps
         COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DDCH=${DCH_PROGRAM}"
                 "-DWORK_DIR=${PROJECT_BINARY_DIR}/dch-test"
                 -P "${PROJECT_SOURCE_DIR}/cmake/scripts/dch_test.cmake")
set_tests_properties(release.dch_steps PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" LABELS release
                                                  TIMEOUT ${default_test_timeout})
