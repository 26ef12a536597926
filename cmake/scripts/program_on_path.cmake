# Included by the test scripts that run a built program the way a user
# does, by its name on PATH.
#
# program_on_path(<bin-dir> <name> <program> <emulator>): makes <name> in
# <bin-dir> run <program>: a link to it, or, where the build has an
# emulator ("|"-joined words), a script that starts it under the emulator.
function(program_on_path bin name program emulator)
  if(emulator)
    string(REPLACE "|" ";" words "${emulator}")
    list(APPEND words "${program}")
    set(command "exec")
    foreach(word IN LISTS words)
      string(APPEND command " '${word}'")
    endforeach()
    file(WRITE "${bin}/${name}" "#!/bin/sh\n${command} \"$@\"\n")
    file(CHMOD "${bin}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  else()
    file(CREATE_LINK "${program}" "${bin}/${name}" SYMBOLIC)
  endif()
endfunction()
