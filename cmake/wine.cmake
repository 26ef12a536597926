# Runs the Windows build's programs under Wine for its tests: a 32-bit prefix
# inside the build tree, created once by a fixture, and Wine's own
# diagnostics silenced so that only the program's output is compared.

find_program(WINE_PROGRAM wine)
if(NOT WINE_PROGRAM)
  message(STATUS "wine not found: the Windows tests cannot run "
                 "(install Debian's wine and wine32:i386)")
  return()
endif()

set(wine_env
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" WINEARCH=win32 WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${wine_env} ${WINE_PROGRAM})

add_test(NAME wine.prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
# A first start of Wine builds its whole prefix, which takes a while.
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
set(output_test_fixture wine)
