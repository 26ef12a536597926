# GoogleTest for the target: Debian's libgtest-dev for native builds, or,
# where a cross build finds none for its target, built from the sources that
# Debian's googletest package keeps in /usr/src/googletest.

find_package(GTest QUIET)
if(NOT GTest_FOUND AND CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "GoogleTest: build gmock" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest: install rules" FORCE)
  add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # Its own code is not held to this project's warnings, and not optimized:
  # it is the harness, not what is tested, and at the build type's -O3 it
  # took half of each cross tree's compile time.
  target_compile_options(gtest PRIVATE -w -O0)
  target_compile_options(gtest_main PRIVATE -w -O0)
  # Its list file names them GTest::gtest and GTest::gtest_main, as the
  # package does.
elseif(NOT GTest_FOUND)
  message(FATAL_ERROR "GoogleTest not found: install Debian's libgtest-dev (googletest for "
                      "cross builds), or configure with -DBUILD_TESTING=OFF")
endif()
include(GoogleTest)
