# cmake [--log-level=VERBOSE] -DINPUT=<compile_commands.json> -DOUTPUT=<file> -P tidy-database.cmake
# Writes OUTPUT: the compilation database INPUT without the flags that load
# the tests' precompiled header (GCC's -Winvalid-pch -include <dir>/cmake_pch.hxx,
# Clang's [-Winvalid-pch] -Xclang -include-pch ... -Xclang -include -Xclang <dir>/cmake_pch.hxx),
# which clang-tidy cannot read, and without the compile of that header: each
# file is checked as its own includes compile it, so that tidy also sees an
# include that a file lacks. VERBOSE shows each command it changed.
file(READ "${INPUT}" database)
string(JSON commands LENGTH "${database}")
if(commands EQUAL 0)
  message(FATAL_ERROR "no compile command in ${INPUT}")
endif()
set(gcc_pch " -Winvalid-pch -include [^ ]*/cmake_pch\\.hxx( |$)")
set(clang_pch "( -Winvalid-pch)? -Xclang -include-pch -Xclang [^ ]*/cmake_pch\\.hxx\\.pch -Xclang -include -Xclang [^ ]*/cmake_pch\\.hxx( |$)")
set(kept "[]")
set(stripped 0)
math(EXPR last "${commands} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${database}" ${i} file)
  if(file MATCHES "/cmake_pch\\.hxx\\.cxx$")
    continue()
  endif()
  string(JSON entry GET "${database}" ${i})
  string(JSON command GET "${entry}" command)
  string(REGEX REPLACE "${gcc_pch}" "\\1" plain "${command}")
  string(REGEX REPLACE "${clang_pch}" "\\2" plain "${plain}")
  if(plain MATCHES "cmake_pch")
    message(FATAL_ERROR "a precompiled header's flags in a form not known here, in ${file}: ${command}")
  endif()
  if(NOT plain STREQUAL command)
    math(EXPR stripped "${stripped} + 1")
    message(VERBOSE "${file}: ${plain}")
    string(REPLACE "\\" "\\\\" plain "${plain}")
    string(REPLACE "\"" "\\\"" plain "${plain}")
    string(JSON entry SET "${entry}" command "\"${plain}\"")
  endif()
  string(JSON at LENGTH "${kept}")
  string(JSON kept SET "${kept}" ${at} "${entry}")
endforeach()
string(JSON left LENGTH "${kept}")
file(WRITE "${OUTPUT}" "${kept}\n")
message(STATUS "clang-tidy's database: ${left} of ${commands} compile commands, "
               "${stripped} of them without the precompiled header")
