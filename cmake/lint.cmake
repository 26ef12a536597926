# Source checks, as build targets:
#   circle_area_format_check  fails if any source differs from .clang-format's layout
#   circle_area_format_fix    rewrites the sources in that layout
#   circle_area_tidy          runs clang-tidy (.clang-tidy) over every compiled source
#   circle_area_shellcheck    runs shellcheck over the project's shell scripts
#                             (checks/shellcheck.sh)

set(lint_dirs circle_area hello test_support bench)
set(lint_globs "")
foreach(dir IN LISTS lint_dirs)
  list(APPEND lint_globs "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.hpp"
                         "${PROJECT_SOURCE_DIR}/${dir}/*.c")
endforeach()
file(GLOB lint_sources CONFIGURE_DEPENDS ${lint_globs})

find_program(circle_area_CLANG_FORMAT_PROGRAM clang-format)
tool_packages(clang-format packages)
add_feature_info("Layout check" circle_area_CLANG_FORMAT_PROGRAM
                 "circle_area_format_check and circle_area_format_fix targets (Debian: ${packages})")
if(circle_area_CLANG_FORMAT_PROGRAM)
  add_custom_target(circle_area_format_check
    COMMAND "${circle_area_CLANG_FORMAT_PROGRAM}" --dry-run -Werror ${lint_sources}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Checking the layout of the sources"
    VERBATIM)
  add_custom_target(circle_area_format_fix
    COMMAND "${circle_area_CLANG_FORMAT_PROGRAM}" -i ${lint_sources}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    VERBATIM)
endif()

# The shell scripts are listed when it runs, by checks/lib.sh's shell_scripts,
# the list that .ci/shell-strict examines too.
find_program(circle_area_SHELLCHECK_PROGRAM shellcheck)
tool_packages(shellcheck packages)
add_feature_info("Shell script check" circle_area_SHELLCHECK_PROGRAM
                 "circle_area_shellcheck target: the project's shell scripts (Debian: ${packages})")
if(circle_area_SHELLCHECK_PROGRAM)
  add_custom_target(circle_area_shellcheck
    COMMAND bash "${PROJECT_SOURCE_DIR}/checks/shellcheck.sh" "${circle_area_SHELLCHECK_PROGRAM}"
            "${PROJECT_SOURCE_DIR}"
    COMMENT "Checking the shell scripts"
    VERBATIM)
endif()

find_program(circle_area_RUN_CLANG_TIDY_PROGRAM run-clang-tidy)
tool_packages(run-clang-tidy packages)
add_feature_info("clang-tidy" circle_area_RUN_CLANG_TIDY_PROGRAM "circle_area_tidy target (Debian: ${packages})")
find_program(circle_area_NPROC_PROGRAM nproc)
if(circle_area_RUN_CLANG_TIDY_PROGRAM AND CMAKE_EXPORT_COMPILE_COMMANDS AND circle_area_NPROC_PROGRAM)
  list(JOIN lint_dirs "|" dirs_regex)
  # The tree's database, but that the test files are read without the
  # precompiled header (cmake/tidy-database.cmake).
  set(tidy_database_dir "${PROJECT_BINARY_DIR}/tidy")
  add_custom_command(OUTPUT "${tidy_database_dir}/compile_commands.json"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${PROJECT_BINARY_DIR}/compile_commands.json"
            "-DOUTPUT=${tidy_database_dir}/compile_commands.json"
            -P "${PROJECT_SOURCE_DIR}/cmake/tidy-database.cmake"
    DEPENDS "${PROJECT_BINARY_DIR}/compile_commands.json" "${PROJECT_SOURCE_DIR}/cmake/tidy-database.cmake"
    VERBATIM)
  # As many instances as the CPUs the build may use (nproc follows taskset):
  # run-clang-tidy's own default counts every CPU of the machine.
  add_custom_target(circle_area_tidy
    COMMAND sh -c "jobs=$(\"$1\") && shift && exec \"$0\" -j \"$jobs\" \"$@\""
            "${circle_area_RUN_CLANG_TIDY_PROGRAM}" "${circle_area_NPROC_PROGRAM}"
            -quiet -p "${tidy_database_dir}"
            "${PROJECT_SOURCE_DIR}/(${dirs_regex})/"
    DEPENDS "${tidy_database_dir}/compile_commands.json"
    COMMENT "Running clang-tidy"
    VERBATIM)
endif()
