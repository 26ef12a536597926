# How the tests are registered: circle_area_test for each test, and
# circle_area_case for each fixture case of a check (checks/CMakeLists.txt).

# The checks, bash scripts in checks/ and .ci/, run with
# circle_area_BASH_PROGRAM (cmake/dev-mode.cmake).
set(checks_dir "${PROJECT_SOURCE_DIR}/checks")

# Long enough for a loaded 2-core machine under an emulator, short enough
# that a hung child fails in minutes rather than at CI's limit.
set(default_test_timeout 120)
# What every test carries: a skip exits 77, as checks/lib.sh's skip does.
set(test_properties TIMEOUT ${default_test_timeout} SKIP_RETURN_CODE 77)

# check_command(<var> <word>...): the words, where the first names a
# script of checks/ or .ci/ (relative to the source tree), with that
# script run by circle_area_BASH_PROGRAM. The ";" inside a word survive.
function(check_command var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "")
  set(words "${arg_UNPARSED_ARGUMENTS}")
  if(words MATCHES "^(checks|\\.ci)/")
    set(words "${circle_area_BASH_PROGRAM};${PROJECT_SOURCE_DIR}/${words}")
  endif()
  set(${var} "${words}" PARENT_SCOPE)
endfunction()

# circle_area_test(NAME name LABEL label COMMAND word... [TIMEOUT seconds]
#                  [PROPERTIES property value...])
# A test with its label, the default timeout (or TIMEOUT) and skip code 77;
# a COMMAND that starts with checks/ or .ci/ is a check, run with bash.
function(circle_area_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;LABEL;TIMEOUT" "COMMAND;PROPERTIES")
  if(NOT arg_NAME OR NOT arg_LABEL OR NOT arg_COMMAND)
    message(FATAL_ERROR "circle_area_test needs NAME, LABEL and COMMAND")
  endif()
  check_command(command ${arg_COMMAND})
  add_test(NAME ${arg_NAME} COMMAND ${command})
  set_tests_properties(${arg_NAME} PROPERTIES ${test_properties} LABELS ${arg_LABEL} ${arg_PROPERTIES})
  if(arg_TIMEOUT)
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()

# circle_area_case(name status pattern word...)
# One fixture case of a check, labelled suite: the command (a check of
# checks/ or .ci/, or a program) must exit with the status and print a line
# that the extended regular expression matches (checks/expect.sh).
function(circle_area_case name status pattern)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "")
  check_command(command ${arg_UNPARSED_ARGUMENTS})
  circle_area_test(NAME ${name} LABEL suite COMMAND checks/expect.sh ${status} "${pattern}" ${command})
endfunction()

# What runs a built program on this machine: nothing for a native build,
# qemu-user for another Linux ISA, Wine for Windows. The checks take it as
# the words before the program.
set(target_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})

# How a check configures a project of its own with this tree's tools.
set(host_arguments -G "${CMAKE_GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}"
                   "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Release)

# add_output_test(NAME name TARGET target EXPECTED file [ARGS arg...]
#                 [EMULATOR command...] [LABEL label (output)])
# Runs the program with the given arguments, under EMULATOR or else under the
# build's target emulator if it has one, and requires exit status
# 0, nothing on standard error and standard output byte for byte equal to the
# expected file.
function(add_output_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;EXPECTED;LABEL" "ARGS;EMULATOR")
  if(NOT arg_LABEL)
    set(arg_LABEL output)
  endif()
  if(arg_EMULATOR)
    set(emulator ${arg_EMULATOR})
  else()
    set(emulator ${target_emulator})
  endif()
  if(output_test_fixture)
    set(fixture FIXTURES_REQUIRED "${output_test_fixture}")
  endif()
  circle_area_test(NAME ${arg_NAME} LABEL ${arg_LABEL} PROPERTIES ${fixture}
                   COMMAND checks/check_run.sh "${arg_EXPECTED}" "${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.out"
                           ${emulator} "$<TARGET_FILE:${arg_TARGET}>" ${arg_ARGS})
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
                    EMULATOR ${valgrind_command} LABEL valgrind)
  endif()
endfunction()

# test_code(<target>): the tests' own code, and the harness's, compiled
# with -O1 where the tree optimizes and circle_area_OPTIMIZE_TESTS_LESS is
# on (the presets' choice; a plain configure keeps the builder's flags):
# what they test is the programs' code, which their libraries compile with
# the tree's own flags, and optimizing the GoogleTest macros' expansions
# harder costs every optimized tree compile time (bench/README.md). A Debug
# tree keeps its -O0.
#
# GoogleTest's header, shared by the test files (over a second of each
# one's compile), is precompiled once, in the harness's library, and every
# test program reuses it: they all link the library, and their flags are
# its flags (the single-precision ones included, given to all test code
# here) but for definitions of their own, which the header never reads.
# Clang loads a precompiled header lazily, so there it holds the standard
# headers the tests use as well, and halves the tests' compile. GCC loads
# it whole: some 86 MB a tree that save it a tenth (bench/README.md), so
# it is on by default with Clang alone. Only test code gets it, so no
# shipped file changes. Off, each file compiles from its own includes
# alone, as clang-tidy reads it (cmake/tidy-database.cmake).
option(circle_area_OPTIMIZE_TESTS_LESS "Compile the tests' own code with -O1 in an optimized tree" OFF)
set(test_precompiled_headers <gtest/gtest.h>)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(precompile_default ON)
  list(APPEND test_precompiled_headers <algorithm> <array> <chrono> <filesystem> <fstream> <optional>
                                       <string> <string_view> <system_error> <thread> <vector>)
else()
  set(precompile_default OFF)
endif()
option(circle_area_PRECOMPILE_TEST_HEADERS
       "Precompile the headers that the tests share (GoogleTest's; with Clang, the standard ones too)"
       ${precompile_default})
set(test_precompiled_headers_owner circle_area_test_support)
function(test_code target)
  if(circle_area_OPTIMIZE_TESTS_LESS)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel,None>:-O1>)
  endif()
  target_compile_options(${target} PRIVATE ${single_precision_options})
  if(NOT circle_area_PRECOMPILE_TEST_HEADERS)
    return()
  endif()
  if(target STREQUAL test_precompiled_headers_owner)
    target_precompile_headers(${target} PRIVATE ${test_precompiled_headers})
  else()
    target_precompile_headers(${target} REUSE_FROM ${test_precompiled_headers_owner})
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
  test_code(${arg_NAME})
  # Parameter values stay out of the names: each case has a readable name.
  gtest_discover_tests(${arg_NAME} TEST_PREFIX ${arg_PREFIX}. NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${arg_LABEL} ${test_properties})
endfunction()

# The man pages are text made at configure time, the same in every tree, so
# only a tree that runs the tree-independent tests has man.* tests, and only
# its summary names them: not a cross tree (the Windows tree among them).
find_program(circle_area_MAN_PROGRAM man)
if(circle_area_TREE_INDEPENDENT_TESTS)
  tool_packages(man packages)
  add_feature_info("Man page checks" circle_area_MAN_PROGRAM
                   "man.*: both pages render without warnings (Debian: ${packages})")
endif()

# add_man_test(<page>): man.<page name>, which renders the page with man -l,
# warnings on.
function(add_man_test page)
  if(NOT circle_area_TREE_INDEPENDENT_TESTS)
    return()
  endif()
  get_filename_component(name "${page}" NAME)
  circle_area_test(NAME man.${name} LABEL man COMMAND checks/man_test.sh "${page}")
  circle_area_test(NAME man.${name}.names_its_program LABEL man COMMAND checks/man_names.sh "${page}")
endfunction()

# add_doc_test(DOCUMENT file KIND markdown|man): docs.<file name>, which runs
# every example session that the document shows, with both programs on
# PATH, and requires that each command prints what the document shows.
function(add_doc_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DOCUMENT;KIND" "")
  get_filename_component(name "${arg_DOCUMENT}" NAME)
  circle_area_test(NAME docs.${name} LABEL docs
                   COMMAND checks/doc_test.sh ${arg_KIND} "${arg_DOCUMENT}" "${CMAKE_CURRENT_BINARY_DIR}/docs-${name}"
                           "circle_area=$<TARGET_FILE:circle_area>" "hello=$<TARGET_FILE:circle_area_hello>"
                           -- ${target_emulator})
endfunction()
