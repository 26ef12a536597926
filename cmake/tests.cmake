# Helpers shared by the test definitions of both programs.

# The checks that run programs, bash scripts with a test of their own each
# (checks/fixtures/). A check that skips exits 77.
set(checks_dir "${PROJECT_SOURCE_DIR}/checks")
find_program(circle_area_BASH_PROGRAM bash REQUIRED)

# What runs a built program on this machine: nothing for a native build,
# qemu-user for another Linux ISA, Wine for Windows. The checks take it as
# the words before the program.
set(target_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})

# Long enough for a loaded 2-core machine under an emulator, short enough
# that a hung child fails in minutes rather than at CI's limit.
set(default_test_timeout 120)

# add_output_test(NAME name TARGET target EXPECTED file [ARGS arg...]
#                 [EMULATOR command...])
# Runs the program with the given arguments, under EMULATOR or else under the
# build's target emulator if it has one, and requires exit status
# 0, nothing on standard error and standard output byte for byte equal to the
# expected file.
function(add_output_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;EXPECTED" "ARGS;EMULATOR")
  if(arg_EMULATOR)
    set(emulator ${arg_EMULATOR})
  else()
    set(emulator ${target_emulator})
  endif()
  add_test(
    NAME ${arg_NAME}
    COMMAND
      "${circle_area_BASH_PROGRAM}" "${checks_dir}/check_run.sh" "${arg_EXPECTED}"
      "${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.out" ${emulator} "$<TARGET_FILE:${arg_TARGET}>"
      ${arg_ARGS}
  )
  set_tests_properties(${arg_NAME} PROPERTIES LABELS output TIMEOUT ${default_test_timeout})
  if(output_test_fixture)
    set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED "${output_test_fixture}")
  endif()
endfunction()

# Argument lists that a program must ignore, one "|"-joined list each (";"
# would split the list of lists).
set(ignored_argument_lists
  "--help"
  "--version|-v"
  "7|radius|extra words"
  "-o|/nonexistent/output"
)

# add_output_tests(NAME name TARGET target EXPECTED file): name.output, then
# the same check with each of the ignored argument lists, and name.valgrind
# where circle_area_VALGRIND_TESTS is on. The tests are named for the
# program, the target carries the project's prefix.
function(add_output_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;EXPECTED" "")
  add_output_test(NAME ${arg_NAME}.output TARGET ${arg_TARGET} EXPECTED "${arg_EXPECTED}")
  foreach(args IN LISTS ignored_argument_lists)
    string(REPLACE "|" ";" args "${args}")
    string(MAKE_C_IDENTIFIER "${args}" suffix)
    add_output_test(NAME ${arg_NAME}.output_ignores_${suffix} TARGET ${arg_TARGET}
                    EXPECTED "${arg_EXPECTED}" ARGS ${args})
  endforeach()
  add_valgrind_test(NAME ${arg_NAME} TARGET ${arg_TARGET} EXPECTED "${arg_EXPECTED}")
endfunction()

# Runs each program's output test under valgrind's memcheck as well: any
# error or leak fails it. valgrind misreads a static glibc's start-up, so this
# needs shared libraries.
option(circle_area_VALGRIND_TESTS "Also run the programs' output tests under valgrind" OFF)
if(circle_area_VALGRIND_TESTS)
  if(circle_area_STATIC_PROGRAMS)
    message(FATAL_ERROR "circle_area_VALGRIND_TESTS needs circle_area_STATIC_PROGRAMS=OFF")
  endif()
  if(NOT circle_area_VALGRIND_PROGRAM)
    tool_packages(valgrind packages)
    message(FATAL_ERROR "circle_area_VALGRIND_TESTS needs valgrind (Debian: ${packages})")
  endif()
  set(valgrind_command ${circle_area_VALGRIND_PROGRAM} -q --error-exitcode=1 --leak-check=full
                       --errors-for-leak-kinds=all)
endif()

# add_valgrind_test(NAME name TARGET target EXPECTED file): name.valgrind,
# where circle_area_VALGRIND_TESTS is on.
function(add_valgrind_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;EXPECTED" "")
  if(circle_area_VALGRIND_TESTS)
    add_output_test(NAME ${arg_NAME}.valgrind TARGET ${arg_TARGET} EXPECTED "${arg_EXPECTED}"
                    EMULATOR ${valgrind_command})
    set_tests_properties(${arg_NAME}.valgrind PROPERTIES LABELS valgrind)
  endif()
endfunction()

# add_gtest_executable(NAME name PREFIX prefix LABEL label SOURCES file...
#                      LIBRARIES lib...)
# A GoogleTest program whose cases become CTest tests named
# <prefix>.<Suite>.<Case>[/<Name>], with the label and the default timeout.
function(add_gtest_executable)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;PREFIX;LABEL" "SOURCES;LIBRARIES")
  add_executable(${arg_NAME} ${arg_SOURCES})
  target_link_libraries(${arg_NAME} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  # Parameter values stay out of the names: each case has a readable name.
  gtest_discover_tests(${arg_NAME} TEST_PREFIX ${arg_PREFIX}. NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${default_test_timeout})
endfunction()

# The man pages are the Linux trees' alone: the Windows tree has no man.*
# test, so its summary names none.
find_program(circle_area_MAN_PROGRAM man)
if(NOT WIN32)
  tool_packages(man packages)
  add_feature_info("Man page checks" circle_area_MAN_PROGRAM
                   "man.*: both pages render without warnings (Debian: ${packages})")
endif()

# add_man_test(<page>): man.<page name>, which renders the page with man -l,
# warnings on.
function(add_man_test page)
  get_filename_component(name "${page}" NAME)
  add_test(NAME man.${name} COMMAND "${circle_area_BASH_PROGRAM}" "${checks_dir}/man_test.sh" "${page}")
  set_tests_properties(man.${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS man
                                              TIMEOUT ${default_test_timeout})
endfunction()

# add_doc_test(DOCUMENT file KIND markdown|man): docs.<file name>, which runs
# every example session that the document shows, with both programs on
# PATH, and requires that each command prints what the document shows.
function(add_doc_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DOCUMENT;KIND" "")
  get_filename_component(name "${arg_DOCUMENT}" NAME)
  add_test(
    NAME docs.${name}
    COMMAND
      "${circle_area_BASH_PROGRAM}" "${checks_dir}/doc_test.sh" ${arg_KIND} "${arg_DOCUMENT}"
      "${CMAKE_CURRENT_BINARY_DIR}/docs-${name}" "circle_area=$<TARGET_FILE:circle_area>"
      "hello=$<TARGET_FILE:circle_area_hello>" -- ${target_emulator}
  )
  set_tests_properties(docs.${name} PROPERTIES LABELS docs TIMEOUT ${default_test_timeout})
endfunction()

# The suite itself: every test of this tree carries a label that HACKING.md
# lists, so that the presets' label filters select what they say.
add_test(NAME suite.labels_are_listed
         COMMAND "${circle_area_BASH_PROGRAM}" "${checks_dir}/label_test.sh" "${PROJECT_SOURCE_DIR}/HACKING.md"
                 "${CMAKE_CTEST_COMMAND}" "${PROJECT_BINARY_DIR}")
set_tests_properties(suite.labels_are_listed PROPERTIES LABELS suite TIMEOUT ${default_test_timeout})

# Each check run on inputs that must fail it, and on one that must pass
# (checks/fixtures/<check>/): a check weakened by mistake fails here.
# Those that write get a folder of their own; the man check's skips (77)
# where man is missing. lib is checks/lib.sh, which they all source.
# The checks run on the build machine whatever the target, so their own
# tests are the native trees' alone: a cross tree (the nested Windows tree
# of every native suite among them) would only repeat them.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
foreach(check lib check_run check_write_error doc_test label_test man_test install_test
              apt_packages target_prefix no_sse)
  set(work "")
  if(check MATCHES "^(check_run|doc_test|install_test)$")
    set(work "${CMAKE_CURRENT_BINARY_DIR}/fixtures-${check}")
  endif()
  add_test(NAME suite.${check}_fixtures
           COMMAND "${circle_area_BASH_PROGRAM}" "${checks_dir}/fixtures/${check}/test.sh" ${work})
  set_tests_properties(suite.${check}_fixtures PROPERTIES LABELS suite SKIP_RETURN_CODE 77
                                                          TIMEOUT ${default_test_timeout})
endforeach()

# What CI installs holds every package that the tools' table names.
add_test(NAME suite.apt_packages_bring_the_tools
         COMMAND "${circle_area_BASH_PROGRAM}" "${checks_dir}/apt_packages_test.sh" "${checks_dir}/tools.txt"
                 "${PROJECT_SOURCE_DIR}/.ci/apt-packages.txt")
set_tests_properties(suite.apt_packages_bring_the_tools PROPERTIES LABELS suite
                                                                   TIMEOUT ${default_test_timeout})
