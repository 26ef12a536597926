# The coverage build (circle_area_COVERAGE, the coverage preset): everything
# compiled with gcc's --coverage. Two targets bracket a test run, and the
# coverage workflow runs them around its test step; a plain ctest in the tree
# touches no counter:
#   circle_area_coverage_reset   removes the counters (.gcda files) of earlier runs
#   circle_area_coverage_report  prints gcovr's line and branch coverage of the programs'
#                    own code, writes coverage/index.html, and fails unless
#                    every line was reached

find_program(circle_area_GCOVR_PROGRAM gcovr)
if(NOT circle_area_GCOVR_PROGRAM)
  message(FATAL_ERROR "the coverage build needs gcovr (Debian: gcovr)")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "the coverage build needs GCC; ${CMAKE_CXX_COMPILER_ID} was found")
endif()

# Atomic counters: the exhaustive check runs the writer on many threads at
# once, and a counter that loses a racing increment leaves gcov's counts of
# the arcs it derives from the others negative, which gcovr refuses.
add_compile_options(--coverage -fprofile-update=atomic)
add_link_options(--coverage)

# A process that ends in _exit writes its counters all the same: every
# program links a wrapper that dumps them first (see the file), so that the
# programs' own code needs nothing for coverage. An object, not an archive:
# the C library's own calls to _exit come after an archive in the link.
add_library(circle_area_coverage_dump_before_exit OBJECT
            "${PROJECT_SOURCE_DIR}/test_support/coverage_dump_before_exit.cpp")
add_link_options(-Wl,--wrap=_exit)
link_libraries(circle_area_coverage_dump_before_exit)

foreach(action reset report)
  add_custom_target(circle_area_coverage_${action}
    COMMAND "${circle_area_BASH_PROGRAM}" "${PROJECT_SOURCE_DIR}/checks/coverage.sh" ${action} "${PROJECT_SOURCE_DIR}"
            "${PROJECT_BINARY_DIR}" "${circle_area_GCOVR_PROGRAM}"
    USES_TERMINAL
    VERBATIM)
endforeach()
