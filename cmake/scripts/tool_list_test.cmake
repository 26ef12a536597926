# Script: cmake -DGUIDE=HACKING.md -DCI=.ci/run -P tool_list_test.cmake
# The contributors' guide lists the Debian packages that CI installs, so that
# a contributor can install the same: requires that the guide's
# `apt-get install` command names exactly the packages of CI's.

# The package names of the first `apt-get install` command in file, with its
# continuation lines; options are left out.
function(installed_packages file result)
  file(READ "${file}" text)
  string(FIND "${text}" "apt-get install" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} has no apt-get install command")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  # Up to the first line that does not end in a backslash.
  string(REGEX MATCH "([^\n]*\\\\\n)*[^\n]*" command "${text}")
  string(REPLACE "\\\n" " " command "${command}")
  string(REGEX REPLACE "[ \t]+" ";" words "${command}")
  list(REMOVE_ITEM words apt-get install "")
  list(FILTER words EXCLUDE REGEX "^-")
  list(SORT words)
  set(${result} "${words}" PARENT_SCOPE)
endfunction()

installed_packages("${GUIDE}" guide)
installed_packages("${CI}" ci)
if(NOT guide STREQUAL ci)
  set(only_guide ${guide})
  list(REMOVE_ITEM only_guide ${ci})
  set(only_ci ${ci})
  list(REMOVE_ITEM only_ci ${guide})
  message(FATAL_ERROR "${GUIDE} and ${CI} install different packages:\n"
                      "  only in ${GUIDE}: ${only_guide}\n  only in ${CI}: ${only_ci}")
endif()
list(LENGTH ci count)
message(STATUS "${GUIDE} names the ${count} packages that ${CI} installs")
