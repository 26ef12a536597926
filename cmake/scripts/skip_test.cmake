# For test scripts whose tool may be missing: skip_test(reason) reports the
# test skipped (CTest matches "SKIPPED:") and ends the script, or fails it
# where the environment sets REQUIRE_OPTIONAL_TESTS, as CI does, so that a
# missing tool cannot pass unnoticed there. Run as a script of its own,
# cmake -DREASON=... -P skip_test.cmake, it is the whole of a test that has
# nothing to run here.
macro(skip_test reason)
  if("$ENV{REQUIRE_OPTIONAL_TESTS}")
    message(FATAL_ERROR "${reason}")
  endif()
  message("SKIPPED: ${reason}")
  return()
endmacro()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  skip_test("${REASON}")
endif()
