# GoogleTest for the target: Debian's libgtest-dev for native builds against
# libstdc++, or else built from the sources that Debian's googletest package
# keeps in /usr/src/googletest: where a cross build finds none for its
# target, and against another C++ library (libc++), which cannot link a
# GoogleTest built for libstdc++.

# circle_area_STANDARD_LIBRARY_IS_LIBCXX is found by the top-level list file.
if(circle_area_STANDARD_LIBRARY_IS_LIBCXX)
  message(STATUS "C++ standard library: libc++ (GoogleTest built from its sources)")
endif()

if(NOT circle_area_STANDARD_LIBRARY_IS_LIBCXX)
  find_package(GTest QUIET)
endif()
if(NOT GTest_FOUND AND (CMAKE_CROSSCOMPILING OR circle_area_STANDARD_LIBRARY_IS_LIBCXX)
   AND EXISTS /usr/src/googletest/CMakeLists.txt)
  # Its options as plain variables, which its option() calls take (CMP0077)
  # without leaving an entry in a host's cache; nor does a link of its
  # targets (CMP0073).
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  set(CMAKE_POLICY_DEFAULT_CMP0073 NEW)
  foreach(option BUILD_GMOCK INSTALL_GTEST gtest_build_samples gtest_build_tests
                 gtest_disable_pthreads gtest_force_shared_crt gtest_hide_internal_symbols)
    set(${option} OFF)
  endforeach()
  # Its list files ask for the policies of CMake 3.5, which CMake 4 still
  # gives but warns of (CMake 3.31 too); asked here for those of 3.10, the
  # oldest it gives without a word, for that directory alone. Older CMake
  # knows no such variable and goes by the list files.
  set(CMAKE_POLICY_VERSION_MINIMUM 3.10)
  add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  unset(CMAKE_POLICY_VERSION_MINIMUM)
  unset(CMAKE_POLICY_DEFAULT_CMP0077)
  unset(CMAKE_POLICY_DEFAULT_CMP0073)
  # The one entry its list files make for themselves, read while they are
  # processed and not after.
  unset(cmake_package_name CACHE)
  # Its own code is not held to this project's warnings, and not optimized:
  # it is the harness, not what is tested, and at the build type's -O3 it
  # took half of each cross tree's compile time.
  target_compile_options(gtest PRIVATE -w -O0)
  target_compile_options(gtest_main PRIVATE -w -O0)
  # Its list file names them GTest::gtest and GTest::gtest_main, as the
  # package does.
elseif(NOT GTest_FOUND)
  message(FATAL_ERROR "GoogleTest not found: install Debian's libgtest-dev (googletest for "
                      "cross builds and libc++), or configure with -DBUILD_TESTING=OFF")
endif()
include(GoogleTest)
