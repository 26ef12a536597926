# For test scripts whose tool may be missing: skip_test(reason) reports the
# test skipped (CTest matches "SKIPPED:") and ends the script, or fails it
# where the environment sets REQUIRE_OPTIONAL_TESTS, as CI does, so that a
# missing tool cannot pass unnoticed there. The checks in bash skip with
# checks/lib.sh instead.
macro(skip_test reason)
  if("$ENV{REQUIRE_OPTIONAL_TESTS}")
    message(FATAL_ERROR "${reason}")
  endif()
  message("SKIPPED: ${reason}")
  return()
endmacro()
