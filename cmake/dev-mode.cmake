# What the developer mode adds to the two programs: the tests (unless
# BUILD_TESTING is off), the benchmarks and the source checks.

option(BUILD_TESTING "Build the tests" ON)
option(circle_area_COVERAGE "Measure the tests' coverage of the programs with gcc and gcovr" OFF)
if(BUILD_TESTING)
  enable_testing()
  if(circle_area_COVERAGE)
    include(cmake/coverage.cmake)
  endif()
  if(CMAKE_CROSSCOMPILING AND WIN32)
    include(cmake/wine.cmake)
  endif()
  include(cmake/tests.cmake)
  if(NOT WIN32)
    include(cmake/googletest.cmake)
    add_subdirectory(test_support)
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

# Last, so that it reports what the steps above found.
if(NOT WIN32)
  include(cmake/optional-checks.cmake)
endif()
