# Script: cmake -DOBJDUMP=... -DPROGRAM=... -P check_pe.cmake
# Checks that the program is a PE32 console executable for i386 whose only
# imports are Windows system DLLs, so that it runs with nothing installed.

execute_process(COMMAND "${OBJDUMP}" -f -p "${PROGRAM}"
                OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()

set(failures "")
foreach(check
    "file format pei-i386"
    "architecture: i386"
    "Magic[ \t]+010b[ \t]+\\(PE32\\)"
    "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  if(NOT dump MATCHES "${check}")
    string(APPEND failures "  missing: ${check}\n")
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(TRANSFORM imports STRIP)
list(SORT imports CASE INSENSITIVE)
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
  string(APPEND failures "  imports are [${imports}], expected [KERNEL32.dll;msvcrt.dll]\n")
endif()

if(failures)
  message(FATAL_ERROR "${PROGRAM} is not a self-contained PE32 console program:\n${failures}")
endif()
message(STATUS "${PROGRAM}: PE32, i386, console subsystem, imports ${imports}")
