# Which of the checks that need a tool beyond the compiler, CMake and
# GoogleTest can run here, printed at configure time with the Debian package
# that brings each missing tool. The tests still look for their tools when
# they run, and one whose tool is missing then reports itself skipped with
# the same package named (or fails, where REQUIRE_OPTIONAL_TESTS is set).

include(FeatureSummary)

find_program(EMACS_PROGRAM emacs)
add_feature_info("Org table check" EMACS_PROGRAM
                 "circle_area.org_reads_table: Emacs reads the table by its name (Debian: emacs-nox)")

find_program(MAN_PROGRAM man)
add_feature_info("Man page checks" MAN_PROGRAM
                 "man.*: both pages render without warnings (Debian: man-db)")

# Built and run only from native builds, like the benchmarks and the source
# checks below.
if(NOT CMAKE_CROSSCOMPILING)
  include(cmake/scripts/windows_tools.cmake)
  if(windows_missing)
    set(windows_checks OFF)
  else()
    set(windows_checks ON)
  endif()
  add_feature_info("Windows build" windows_checks
                   "hello.windows: hello.exe built and run under Wine (Debian: g++-mingw-w64-i686, wine, and wine32:i386 after dpkg --add-architecture i386)")

  find_program(VALGRIND_PROGRAM valgrind)
  add_feature_info("Whole-process benchmark" VALGRIND_PROGRAM
                   "bench-process: instruction counts with callgrind (Debian: valgrind; hyperfine adds wall times); the memcheck preset needs valgrind too")

  find_package(benchmark QUIET)
  add_feature_info("Micro-benchmark" benchmark_FOUND
                   "bench-real-form: the real form against snprintf (Debian: libbenchmark-dev)")

  find_program(CLANG_FORMAT_PROGRAM clang-format)
  add_feature_info("Layout check" CLANG_FORMAT_PROGRAM
                   "format-check and format-fix targets (Debian: clang-format)")

  find_program(RUN_CLANG_TIDY_PROGRAM run-clang-tidy)
  add_feature_info("clang-tidy" RUN_CLANG_TIDY_PROGRAM "tidy target (Debian: clang-tidy)")
endif()

feature_summary(WHAT ENABLED_FEATURES QUIET_ON_EMPTY
                DESCRIPTION "Optional checks that will run:")
feature_summary(WHAT DISABLED_FEATURES QUIET_ON_EMPTY
                DESCRIPTION "Optional checks that cannot run here (install the Debian package named):")
