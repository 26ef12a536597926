# Runs the Windows build's programs under Wine for its tests: a 32-bit prefix
# inside the build tree, created once by a fixture, one wine server for the
# whole run, and Wine's own diagnostics silenced so that only the program's
# output is compared.

find_program(WINE_PROGRAM wine)
find_program(WINESERVER_PROGRAM wineserver)
if(NOT WINE_PROGRAM OR NOT WINESERVER_PROGRAM)
  message(STATUS "wine not found: the Windows tests cannot run "
                 "(install Debian's wine and wine32:i386)")
  return()
endif()

set(wine_prefix "${CMAKE_BINARY_DIR}/wine-prefix")
set(wine_env
    "WINEPREFIX=${wine_prefix}" WINEARCH=win32 WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=")
# env(1), not cmake -E env: CMake puts /dev/null in place of a closed
# standard output, which would hide the program's failure to write it.
find_program(ENV_PROGRAM env REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ENV_PROGRAM} ${wine_env} ${WINE_PROGRAM})

# One wine server and the prefix's services for the whole run, started by a
# fixture and stopped by a cleanup fixture (see the script): a start of Wine
# then takes milliseconds instead of seconds.
list(JOIN wine_env "|" wine_env_joined)
foreach(action start stop)
  add_test(NAME wine.${action}
           COMMAND ${CMAKE_COMMAND} -DACTION=${action} "-DWINE=${WINE_PROGRAM}"
                   "-DWINESERVER=${WINESERVER_PROGRAM}" "-DPREFIX=${wine_prefix}"
                   "-DENV=${wine_env_joined}"
                   "-DLOG=${CMAKE_BINARY_DIR}/wine.log"
                   -P "${PROJECT_SOURCE_DIR}/cmake/scripts/wine_session.cmake")
endforeach()
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
set_tests_properties(wine.start wine.stop PROPERTIES LABELS windows)
set(output_test_fixture wine)
