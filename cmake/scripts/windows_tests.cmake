# Script: cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P windows_tests.cmake
# Configures, builds and tests the 32-bit Windows hello.exe with the windows
# preset, in BUILD_DIR, so that the native test suite covers it too. Where
# the cross compiler or Wine is missing, the test reports itself skipped,
# unless the environment sets REQUIRE_OPTIONAL_TESTS.

include("${CMAKE_CURRENT_LIST_DIR}/skip_test.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/windows_tools.cmake")
if(windows_missing)
  list(JOIN windows_missing ", " packages)
  skip_test("the Windows build needs Debian's ${packages}")
endif()

# The host's compiler and linker flags are for the host's compiler. A
# packager's (dpkg-buildflags' LDFLAGS, as dh exports them, hold
# -Wl,-z,relro) would reach MinGW's, which refuses them; the nested tree
# takes none.
foreach(variable CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
  unset(ENV{${variable}})
endforeach()

# CMake reads a toolchain file and the flags only when it first configures a
# tree: a tree configured from other presets or another toolchain file, or
# left by an older version of this script, is configured afresh.
file(SHA256 "${SOURCE_DIR}/CMakePresets.json" presets_hash)
file(SHA256 "${SOURCE_DIR}/cmake/toolchains/windows-i686.cmake" toolchain_hash)
set(configured_from "${presets_hash} ${toolchain_hash}\n")
set(stamp "${BUILD_DIR}/configured-from.txt")
set(fresh "")
if(EXISTS "${BUILD_DIR}/CMakeCache.txt")
  set(stamped "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" stamped)
  endif()
  if(NOT stamped STREQUAL configured_from)
    set(fresh --fresh)
  endif()
endif()

# The windows workflow's three steps, with the build tree moved (a test
# preset cannot be pointed at another tree). Every test there has its own
# timeout.
foreach(step configure build test)
  if(step STREQUAL "configure")
    set(command "${CMAKE_COMMAND}" --preset windows -B "${BUILD_DIR}" ${fresh})
  elseif(step STREQUAL "build")
    set(command "${CMAKE_COMMAND}" --build "${BUILD_DIR}")
  else()
    set(command "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD_DIR}" --output-on-failure
                --no-tests=error)
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the Windows ${step} step failed (status ${status})")
  endif()
  if(step STREQUAL "configure")
    file(WRITE "${stamp}" "${configured_from}")
  endif()
endforeach()
