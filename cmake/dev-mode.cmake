# What the developer mode adds to the two programs: the tests (unless
# BUILD_TESTING is off), the benchmarks and the source checks.

option(BUILD_TESTING "Build the tests" ON)
if(BUILD_TESTING)
  enable_testing()
  if(CMAKE_CROSSCOMPILING AND WIN32)
    include(cmake/wine.cmake)
  endif()
  include(cmake/tests.cmake)
  if(NOT WIN32)
    include(cmake/googletest.cmake)
    add_subdirectory(test_support)
    add_test(
      NAME install.run_installed
      COMMAND
        ${CMAKE_COMMAND} "-DBUILD_DIR=${PROJECT_BINARY_DIR}"
        "-DPREFIX=${PROJECT_BINARY_DIR}/install-test" "-DCHECK_RUN=${check_run_script}"
        "-DEMULATOR=${target_emulator_joined}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
        -P "${PROJECT_SOURCE_DIR}/cmake/scripts/install_test.cmake"
    )
    set_tests_properties(install.run_installed PROPERTIES LABELS install TIMEOUT ${default_test_timeout})
  endif()
endif()

# Benchmarks and source checks run on the build machine only.
if(NOT CMAKE_CROSSCOMPILING)
  option(BUILD_BENCHMARKS "Build the benchmarks" ON)
  if(BUILD_BENCHMARKS)
    add_subdirectory(bench)
  endif()
  include(cmake/lint.cmake)
endif()
