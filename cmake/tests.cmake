# Helpers shared by the test definitions of both programs.

set(check_run_script "${CMAKE_CURRENT_LIST_DIR}/check_run.cmake")

# add_output_test(NAME name TARGET target EXPECTED file [ARGS arg...])
# Runs the program (under the cross-compiling emulator, if it has one) with
# the given arguments and requires exit status 0, nothing on standard error
# and standard output byte for byte equal to the expected file.
function(add_output_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;EXPECTED" "ARGS")
  list(JOIN arg_ARGS "|" joined_args)
  add_test(
    NAME ${arg_NAME}
    COMMAND
      ${CMAKE_COMMAND}
      "-DEMULATOR=$<JOIN:$<TARGET_PROPERTY:${arg_TARGET},CROSSCOMPILING_EMULATOR>,|>"
      "-DPROGRAM=$<TARGET_FILE:${arg_TARGET}>"
      "-DARGS=${joined_args}"
      "-DEXPECTED=${arg_EXPECTED}"
      "-DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.out"
      -P "${check_run_script}"
  )
  if(output_test_fixture)
    set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED ${output_test_fixture})
  endif()
endfunction()

# Argument lists that a program must ignore, one "|"-joined list each.
set(ignored_argument_lists
  "--help"
  "--version|-v"
  "7|circle-area|extra words"
  "-o|/nonexistent/output"
)
