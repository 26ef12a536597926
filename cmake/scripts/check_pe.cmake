# Script: cmake -DOBJDUMP=... -DSTRINGS=... -DPROGRAM=... -DVERSION=...
#         -P check_pe.cmake
# Checks that the program is a PE32 console executable for i386 whose only
# imports are Windows system DLLs, so that it runs with nothing installed,
# and that its version resource gives the project's version and says what
# it is.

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

# The version resource's strings, in UTF-16 as Windows keeps them: each
# name is followed by its value.
execute_process(COMMAND "${STRINGS}" -a -el "${PROGRAM}" OUTPUT_VARIABLE texts
                RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${STRINGS} cannot read ${PROGRAM}")
endif()
foreach(pair "FileVersion=${VERSION}" "ProductVersion=${VERSION}" "ProductName=circle-area"
             "OriginalFilename=hello.exe")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 value)
  if(NOT texts MATCHES "\n${name}\n([^\n]*)\n")
    string(APPEND failures "  no ${name} in the version resource\n")
  elseif(NOT CMAKE_MATCH_1 STREQUAL value)
    string(APPEND failures "  ${name} is '${CMAKE_MATCH_1}', not '${value}'\n")
  endif()
endforeach()
foreach(name FileDescription LegalCopyright)
  if(NOT texts MATCHES "\n${name}\n[^\n]+\n")
    string(APPEND failures "  no ${name} in the version resource\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${PROGRAM} is not a self-contained PE32 console program "
                      "that says what it is:\n${failures}")
endif()
message(STATUS "${PROGRAM}: PE32, i386, console subsystem, imports ${imports}, version ${VERSION}")
