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
# checks/tools.txt names them, ", "-joined into <var>: asked of
# checks/lib.sh, the table's one reader, which the checks' skip messages and
# the suite use too.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                       "${PROJECT_SOURCE_DIR}/checks/tools.txt")
find_program(circle_area_BASH_PROGRAM bash REQUIRED)
function(tool_packages tool var)
  execute_process(COMMAND "${circle_area_BASH_PROGRAM}" -c "source \"$0\" && tool_packages \"$1\""
                          "${PROJECT_SOURCE_DIR}/checks/lib.sh" "${tool}"
                  OUTPUT_VARIABLE packages ERROR_VARIABLE error RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${error}")
  endif()
  string(REPLACE " " ", " packages "${packages}")
  set(${var} "${packages}" PARENT_SCOPE)
endfunction()

# valgrind serves the whole-process benchmark and the memcheck preset's
# tests, both native.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(circle_area_VALGRIND_PROGRAM valgrind)
  tool_packages(valgrind valgrind_packages)
  tool_packages(hyperfine hyperfine_packages)
  add_feature_info("Whole-process benchmark" circle_area_VALGRIND_PROGRAM
                   "circle_area_bench_process: instruction counts with callgrind (Debian: ${valgrind_packages}; ${hyperfine_packages} adds wall times); the memcheck preset needs valgrind too")
endif()

option(BUILD_TESTING "Build the tests" ON)
# The tests that run on the build machine the same whatever the tree's
# compiler, library, instrument or target (HACKING.md, "Developer mode and
# presets", lists them; each group's registration asks this switch). One
# tree of a machine needs them: on by default in a native tree, off in a
# cross tree, and off where CI has a native tree for another compiler or
# instrument.
if(CMAKE_CROSSCOMPILING)
  set(tree_independent_default OFF)
else()
  set(tree_independent_default ON)
endif()
option(circle_area_TREE_INDEPENDENT_TESTS
       "Run the tests that cannot differ between trees (HACKING.md lists them)"
       ${tree_independent_default})
option(circle_area_COVERAGE "Measure the tests' coverage of the programs with gcc and gcovr" OFF)
if(BUILD_TESTING)
  enable_testing()
  if(circle_area_COVERAGE)
    include(cmake/coverage.cmake)
  endif()
  include(cmake/tests.cmake)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    include(cmake/wine.cmake)
  endif()
  # The changelog and its dates are read on the build machine, whatever the
  # tree: another tree would only repeat the release tests.
  if(circle_area_TREE_INDEPENDENT_TESTS)
    include(cmake/release-tests.cmake)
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
  include(cmake/mutation.cmake)
endif()
