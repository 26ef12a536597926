# What the developer mode adds to the two programs: the tests (unless
# BUILD_TESTING is off), the benchmarks and the source checks.
#
# A check that needs a tool beyond the compiler, CMake and GoogleTest finds
# it where the check is defined, and reports there with add_feature_info
# whether it can run and which Debian package brings the tool; the top-level
# list file prints the summary last. A test still looks for its tool when it
# runs, and one whose tool is missing then reports itself skipped with the
# same package named (or fails, where REQUIRE_OPTIONAL_TESTS is set).
include(FeatureSummary)

# tool_packages(<tool> <var>): the Debian packages that bring <tool>, as
# checks/tools.txt names them (the table that the checks' skip messages and
# the suite read too), ", "-joined into <var>.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                       "${PROJECT_SOURCE_DIR}/checks/tools.txt")
function(tool_packages tool var)
  file(STRINGS "${PROJECT_SOURCE_DIR}/checks/tools.txt" rows REGEX "^[^#]")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "[ \t]+" ";" words "${row}")
    list(POP_FRONT words name)
    if(name STREQUAL tool)
      list(JOIN words ", " packages)
      set(${var} "${packages}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "checks/tools.txt names no package for the tool ${tool}")
endfunction()

# valgrind serves the whole-process benchmark and the memcheck preset's
# tests, both native.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(VALGRIND_PROGRAM valgrind)
  tool_packages(valgrind valgrind_packages)
  tool_packages(hyperfine hyperfine_packages)
  add_feature_info("Whole-process benchmark" VALGRIND_PROGRAM
                   "circle_area_bench_process: instruction counts with callgrind (Debian: ${valgrind_packages}; ${hyperfine_packages} adds wall times); the memcheck preset needs valgrind too")
endif()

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
  if(NOT CMAKE_CROSSCOMPILING)
    include(cmake/ci-tests.cmake)
    include(cmake/mutation.cmake)
  endif()

  if(NOT WIN32)
    include(cmake/googletest.cmake)
    add_subdirectory(test_support)
  endif()
endif()

# Benchmarks and source checks run on the build machine only.
if(NOT CMAKE_CROSSCOMPILING)
  option(circle_area_BUILD_BENCHMARKS "Build the benchmarks" ON)
  if(circle_area_BUILD_BENCHMARKS)
    add_subdirectory(bench)
  endif()
  include(cmake/lint.cmake)
endif()
