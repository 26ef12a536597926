# The mutation runs (checks/mutation.sh): every site of the standard
# mutation operators changed in turn, in build trees of their own under
# this one, and judged by the tests. Targets, not tests: each takes minutes
# of every CPU the process may use. The survivors that change nothing are
# listed, with their reasons, in checks/mutation-equivalents/.
# The benchmarks are left out of the trees: no test runs them.
set(mutation_runner "${circle_area_BASH_PROGRAM}" "${PROJECT_SOURCE_DIR}/checks/mutation.sh"
    --define circle_area_BUILD_BENCHMARKS=OFF)

# The programs' sources. A mutant rebuilt on its own also meets its
# program's tests (prefix=test regex=program target), and first, with only
# that target rebuilt, its output tests. hello's Windows branch is found as
# MinGW's compiler sees it, and judged by the Windows build under Wine.
set(mutation_program_sources
    circle_area/circle.hpp circle_area/circle.cpp circle_area/list_writer.hpp
    circle_area/list_writer.cpp circle_area/main.cpp hello/hello.cpp)
add_custom_target(circle_area_mutation
  COMMAND ${mutation_runner}
          --select "circle_area/=^circle_area\\.=circle_area"
          --select "hello/=^hello\\.=circle_area_hello"
          --target "i686-w64-mingw32=hello/hello.cpp=hello.windows"
          "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/mutation"
          "${PROJECT_SOURCE_DIR}/checks/mutation-equivalents/programs.tsv" ${mutation_program_sources}
  COMMENT "Mutating the programs"
  USES_TERMINAL
  VERBATIM)

# The harness; a mutant rebuilt on its own also meets the tests that use
# it. Its sources are those of test_support/ but its tests and the program
# that they run as their subject, and the headers that those sources
# include, directly or through one another: a header that only tests
# include (the tests' own helpers) is not the harness.
file(GLOB mutation_harness_sources RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/test_support/*.cpp")
list(FILTER mutation_harness_sources EXCLUDE REGEX "(_test|/harness_subject)\\.cpp$")
set(mutation_unread ${mutation_harness_sources})
while(mutation_unread)
  list(POP_FRONT mutation_unread mutation_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${mutation_file}")
  file(STRINGS "${PROJECT_SOURCE_DIR}/${mutation_file}" mutation_includes
       REGEX "^#include \"[^\"/]+\\.hpp\"")
  foreach(mutation_include IN LISTS mutation_includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "test_support/\\1" mutation_include
                         "${mutation_include}")
    if(EXISTS "${PROJECT_SOURCE_DIR}/${mutation_include}"
       AND NOT mutation_include IN_LIST mutation_harness_sources)
      list(APPEND mutation_harness_sources "${mutation_include}")
      list(APPEND mutation_unread "${mutation_include}")
    endif()
  endforeach()
endwhile()
list(SORT mutation_harness_sources)
add_custom_target(circle_area_mutation_harness
  COMMAND ${mutation_runner}
          --select "test_support/=^(test_support|circle_area|hello)\\."
          "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/mutation-harness"
          "${PROJECT_SOURCE_DIR}/checks/mutation-equivalents/harness.tsv" ${mutation_harness_sources}
  COMMENT "Mutating the harness"
  USES_TERMINAL
  VERBATIM)
