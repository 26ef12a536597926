# Script: cmake -DSOURCE_DIR=... -P windows_tests.cmake
# Builds and tests the 32-bit Windows hello.exe through its workflow preset,
# so that the native test suite covers it too. Where the cross compiler or
# Wine is missing, the test reports itself skipped, unless the environment
# sets REQUIRE_OPTIONAL_TESTS.

include("${CMAKE_CURRENT_LIST_DIR}/skip_test.cmake")

set(missing "")
find_program(MINGW_CXX i686-w64-mingw32-g++)
if(NOT MINGW_CXX)
  list(APPEND missing "g++-mingw-w64-i686")
endif()
find_program(WINE_PROGRAM wine)
# Debian's wine runs 32-bit programs only with wine32:i386, whose loader is this.
if(NOT WINE_PROGRAM OR NOT EXISTS /usr/lib/wine/wine)
  list(APPEND missing "wine" "wine32:i386 (after dpkg --add-architecture i386)")
endif()
if(missing)
  list(JOIN missing ", " packages)
  skip_test("the Windows build needs Debian's ${packages}")
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" --workflow --preset windows
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the Windows build or its tests failed (status ${status})")
endif()
