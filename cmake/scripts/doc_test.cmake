# Script: cmake -DDOCUMENT=... -DKIND=markdown|man -DPROGRAMS=name=path|...
#         [-DEMULATOR=a|b] -DWORK_DIR=... -P doc_test.cmake
# Runs every example session that the document shows and requires that what
# it shows is what the commands print. A session is a code block (a fenced
# block in Markdown, .EX to .EE in a man page) whose first line starts with
# "$ ": each such line is a command, and the lines after it, up to the next
# command or the block's end, are what it prints, standard output and error
# as a terminal shows them. The commands run one after another in one
# /bin/sh, in an empty folder, with the programs first on PATH, so that
# "echo $?" shows the status of the command before it.

cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/program_on_path.cmake")

if(NOT KIND MATCHES "^(markdown|man)$")
  message(FATAL_ERROR "doc_test.cmake: KIND must be markdown or man")
endif()

# The document's code blocks, ";" hidden so that lines can be list items.
file(READ "${DOCUMENT}" text)
string(REPLACE ";" "<semicolon>" text "${text}")
if(KIND STREQUAL "markdown")
  string(REGEX MATCHALL "\n```[a-z]*\n([^`][^\n]*\n|\n)*```" blocks "\n${text}")
else()
  string(REGEX MATCHALL "\n\\.EX\n([^.][^\n]*\n|\n)*\\.EE" blocks "\n${text}")
endif()

# A man page's text as it reads: the escapes that its examples use, and no
# other, for an example that uses another would be compared wrongly.
function(roff_text line result)
  string(REPLACE "\\-" "-" line "${line}")
  string(REPLACE "\\ " " " line "${line}")
  string(REPLACE "\\&" "" line "${line}")
  string(REPLACE "\\(aq" "'" line "${line}")
  string(REPLACE "\\e" "<backslash>" line "${line}")
  if(line MATCHES "\\\\")
    message(FATAL_ERROR "${DOCUMENT}: an example holds a roff escape that this test cannot read:\n${line}")
  endif()
  string(REPLACE "<backslash>" "\\" line "${line}")
  set(${result} "${line}" PARENT_SCOPE)
endfunction()

# Each session's commands and what each shows.
set(commands "")
set(count 0)
foreach(block IN LISTS blocks)
  string(REGEX REPLACE "^\n[^\n]*\n" "" body "${block}")
  string(REGEX REPLACE "(```|\\.EE)$" "" body "${body}")
  if(NOT body MATCHES "^\\$ ")
    continue()
  endif()
  string(REGEX MATCHALL "[^\n]*\n" lines "${body}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\n$" "" line "${line}")
    if(KIND STREQUAL "man")
      roff_text("${line}" line)
    endif()
    if(line MATCHES "^\\$ (.*)$")
      set(command "${CMAKE_MATCH_1}")
      math(EXPR count "${count} + 1")
      set(command_${count} "${command}")
      set(shown_${count} "")
    else()
      string(APPEND shown_${count} "${line}\n")
    endif()
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${DOCUMENT} shows no example session (a block whose first line starts with \"$ \")")
endif()

# The programs as the documents name them, first on PATH: links to the
# built ones, or wrappers that start them under the emulator.
set(bin "${WORK_DIR}/bin")
set(run_dir "${WORK_DIR}/run")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${bin}" "${run_dir}")
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  string(REGEX MATCH "^([^=]+)=(.+)$" ignored "${program}")
  program_on_path("${bin}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${EMULATOR}")
endforeach()

# One shell for all the commands, each with its output and error together,
# as a terminal shows them, and a separator after it; the status each left
# is handed on to the next.
set(script "")
foreach(i RANGE 1 ${count})
  string(REPLACE "<semicolon>" ";" command "${command_${i}}")
  string(APPEND script "{ ${command}\n} 2>&1\ndoc_status=$?\nprintf '\\036'\n(exit $doc_status)\n")
endforeach()
file(WRITE "${WORK_DIR}/session.sh" "${script}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PATH=${bin}:$ENV{PATH}" LC_ALL=C /bin/sh
          "${WORK_DIR}/session.sh"
  WORKING_DIRECTORY "${run_dir}"
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE printed
  RESULT_VARIABLE status)
string(REPLACE ";" "<semicolon>" printed "${printed}")
string(ASCII 30 separator)
string(REPLACE "${separator}" ";" outputs "${printed}")
list(LENGTH outputs pieces)
math(EXPR expected_pieces "${count} + 1")
if(NOT pieces EQUAL expected_pieces)
  message(FATAL_ERROR "${DOCUMENT}: the session's shell ended early (status ${status}):\n${printed}")
endif()

set(failures "")
foreach(i RANGE 1 ${count})
  math(EXPR at "${i} - 1")
  list(GET outputs ${at} output)
  if(NOT output STREQUAL shown_${i})
    string(REPLACE "<semicolon>" ";" command "${command_${i}}")
    string(REPLACE "<semicolon>" ";" shown "${shown_${i}}")
    string(REPLACE "<semicolon>" ";" output "${output}")
    string(APPEND failures "$ ${command}\nshows\n[${shown}]\nbut prints\n[${output}]\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${DOCUMENT}: examples that do not show what they print:\n${failures}")
endif()
message(STATUS "${DOCUMENT}: ${count} example commands print what they show")
