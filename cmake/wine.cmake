# The Windows build's Wine session for its tests: the emulator itself, with
# its prefix and environment (wine_env), is set by the toolchain file; here
# the prefix is created once by a fixture, and one wine server serves the
# whole run.

find_program(circle_area_WINESERVER_PROGRAM wineserver)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT circle_area_WINESERVER_PROGRAM)
  message(STATUS "wine not found: the Windows tests cannot run "
                 "(install Debian's wine and wine32:i386)")
  return()
endif()
set(wine_prefix "${CMAKE_BINARY_DIR}/wine-prefix")

# One wine server and the prefix's services for the whole run, started by a
# fixture and stopped by a cleanup fixture (checks/wine_session.sh): a start of Wine
# then takes milliseconds instead of seconds.
foreach(action start stop)
  if(action STREQUAL "start")
    set(fixture PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
  else()
    set(fixture PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
  endif()
  circle_area_test(NAME wine.${action} LABEL windows ${fixture}
                   COMMAND checks/wine_session.sh ${action} "${circle_area_WINE_PROGRAM}" "${circle_area_WINESERVER_PROGRAM}"
                           "${wine_prefix}" "${CMAKE_BINARY_DIR}/wine.log" ${wine_env})
endforeach()
set(output_test_fixture wine)
