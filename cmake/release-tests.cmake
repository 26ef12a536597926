# The release's own checks: the changelog's top entry names the version that
# project(VERSION) sets, and its date, which the man pages and packages carry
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
