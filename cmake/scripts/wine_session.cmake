# Script: cmake -DACTION=start|stop -DWINE=... -DWINESERVER=... -DPREFIX=...
#         -DENV=a|b -DLOG=... -P wine_session.cmake
# start: one wine server for the whole test run, and the prefix brought up
# to date with its services running. stop: ends the server and, with it,
# every Wine process of the prefix.
#
# Wine's services outlive the program that started them, holding its
# standard output and error; CTest waits for those to close, so a test whose
# program started them would last until they end. Started here, with their
# output in LOG, they hold nothing of any test's.

string(REPLACE "|" ";" env "${ENV}")
set(server ${CMAKE_COMMAND} -E env ${env} "${WINESERVER}")

if(ACTION STREQUAL "stop")
  execute_process(COMMAND ${server} -k RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "no wine server was running for this prefix")
  endif()
  return()
endif()

# One left by an interrupted run goes first: a second would not start.
execute_process(COMMAND ${server} -k OUTPUT_QUIET ERROR_QUIET)
file(REMOVE "${LOG}")
# The server starts only in an existing prefix folder; wineboot fills it.
file(MAKE_DIRECTORY "${PREFIX}")
# It stays 30 s after its last program at most, so that a run that never
# reaches the cleanup leaves nothing behind for long.
execute_process(COMMAND ${server} -p30 INPUT_FILE /dev/null OUTPUT_FILE "${LOG}"
                ERROR_FILE "${LOG}" RESULT_VARIABLE status)
if(status STREQUAL "0")
  # A first start builds the whole prefix, which takes a while.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} "${WINE}" wineboot --init
                  INPUT_FILE /dev/null OUTPUT_FILE "${LOG}" ERROR_FILE "${LOG}"
                  RESULT_VARIABLE status)
endif()
if(NOT status STREQUAL "0")
  file(READ "${LOG}" log)
  message(FATAL_ERROR "Wine did not start (status ${status}):\n${log}")
endif()
