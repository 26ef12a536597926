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

# The windows workflow's three steps, with the build tree moved (a test
# preset cannot be pointed at another tree). Every test there has its own
# timeout.
foreach(step configure build test)
  if(step STREQUAL "configure")
    set(command "${CMAKE_COMMAND}" --preset windows -B "${BUILD_DIR}")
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
endforeach()
