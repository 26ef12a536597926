# The release's own checks: the changelog's top entry is the release of the
# version that project(VERSION) sets, and its date, which the man pages and packages carry
# (cmake/source-date.cmake), is read as date(1) reads it.

set(checks "${PROJECT_SOURCE_DIR}/checks")

add_test(NAME release.changelog_names_version
         COMMAND bash "${checks}/changelog.sh" "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}/packaging/changelog"
                 "${PROJECT_VERSION}")
set_tests_properties(release.changelog_names_version PROPERTIES LABELS release
                                                                TIMEOUT ${default_test_timeout})

# The release's time, which the man pages and packages carry, read from the
# changelog as date(1) would read it; and SOURCE_DATE_EPOCH as the configure
# leaves it to the compiles that follow.
foreach(mode dates environment)
  add_test(NAME release.source_date_${mode}
           COMMAND bash "${checks}/source_date.sh" ${mode} "${CMAKE_COMMAND}"
                   "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/source-date-${mode}")
  set_tests_properties(release.source_date_${mode} PROPERTIES LABELS release
                                                              TIMEOUT ${default_test_timeout})
endforeach()

# The release steps as HACKING.md gives them, with Debian's dch.
find_program(circle_area_DCH_PROGRAM dch)
tool_packages(dch packages)
add_feature_info("Release steps check" circle_area_DCH_PROGRAM
                 "release.dch_steps: dch -v, then dch -r, give an entry the release takes (Debian: ${packages})")
add_test(NAME release.dch_steps
         COMMAND bash "${checks}/dch.sh" "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}"
                 "${PROJECT_BINARY_DIR}/dch-test")
set_tests_properties(release.dch_steps PROPERTIES SKIP_RETURN_CODE 77 LABELS release
                                                  TIMEOUT ${default_test_timeout})

# The checks above refuse what they must: changelogs that are not the
# release of 1.0.0, a malformed date and a SOURCE_DATE_EPOCH that is not a
# number.
add_test(NAME suite.changelog_check_refuses
         COMMAND bash "${checks}/fixtures/changelog/refuses.sh" "${CMAKE_COMMAND}"
                 "${PROJECT_BINARY_DIR}/changelog-fixtures")
add_test(NAME suite.source_date_check_refuses
         COMMAND bash "${checks}/source_date.sh" refuses "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}"
                 "${PROJECT_BINARY_DIR}/source-date-refuses")
set_tests_properties(suite.changelog_check_refuses suite.source_date_check_refuses
                     PROPERTIES LABELS suite TIMEOUT ${default_test_timeout})
