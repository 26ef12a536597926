# Script: cmake -DACTION=start|stop -DWINE=... -DWINESERVER=... -DPREFIX=...
#         -DENV=a|b -DLOG=... -P wine_session.cmake
# start: one wine server for the whole test run, in a prefix made for the
# tests and sealed (see seal_prefix), with its services running. stop: ends
# the server and, with it, every Wine process of the prefix.
#
# Wine's services outlive the program that started them, holding its
# standard output and error; CTest waits for those to close, so a test whose
# program started them would last until they end. Started here, with their
# output in LOG, they hold nothing of any test's.

# A script has no policies of its own: without these, file(GLOB_RECURSE)
# follows links to folders, out of the tree (CMP0009).
cmake_policy(VERSION 3.25)

string(REPLACE "|" ";" env "${ENV}")
set(server ${CMAKE_COMMAND} -E env ${env} "${WINESERVER}")

# Debian's Wine keeps the server's socket and lock in a folder of its own
# under TMPDIR (or /tmp), wine-XXXXXX, whose name it writes into the
# prefix's file wineserver. The server leaves it behind when it ends, one
# for every session: once this session's server is gone, it goes too.
function(remove_server_folder prefix)
  if(NOT EXISTS "${prefix}/wineserver")
    return()
  endif()
  file(READ "${prefix}/wineserver" name)
  string(STRIP "${name}" name)
  # Only a name of that form, never a path that could lead elsewhere.
  if(NOT name MATCHES "^wine-[A-Za-z0-9]+$")
    return()
  endif()
  set(tmp "$ENV{TMPDIR}")
  if(tmp STREQUAL "")
    set(tmp /tmp)
  endif()
  file(REMOVE_RECURSE "${tmp}/${name}")
endfunction()

if(ACTION STREQUAL "stop")
  # -k returns once the server has ended.
  execute_process(COMMAND ${server} -k RESULT_VARIABLE status)
  remove_server_folder("${PREFIX}")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "no wine server was running for this prefix")
  endif()
  return()
endif()

# Where Debian's Wine keeps the 32-bit Windows side of itself: the DLLs and
# programs, and the code page tables, of which a new prefix holds copies.
file(GLOB wine_files_dirs LIST_DIRECTORIES true /usr/lib/*/wine/i386-windows
     /usr/lib/wine/i386-windows /usr/share/wine/nls)

# A new prefix is a desktop user's: its user folders are links into the
# home, drive Z: is the whole file system, and each serial port is a link
# into /dev. Any tool that walks the build tree and follows links would walk
# the disk. The tests need none of it (Wine runs a program by its Unix path,
# on no drive): every link that leaves the prefix becomes a plain folder, or
# goes, and Z: goes. Wine's file copies (more than 500 MB, the same bytes as
# the installed files) become links to the installed files, as some Wine
# distributions have them. Last, Wine's own update of the prefix, which would
# bring all of it back, is turned off; a newer Wine gets a new prefix
# instead (see prefix_made_by below).
function(seal_prefix prefix)
  file(GLOB_RECURSE links LIST_DIRECTORIES true "${prefix}/*")
  foreach(link IN LISTS links)
    if(NOT IS_SYMLINK "${link}")
      continue()
    endif()
    file(READ_SYMLINK "${link}" target)
    if(NOT IS_ABSOLUTE "${target}")
      continue()  # c: -> ../drive_c, inside the prefix
    endif()
    set(is_folder FALSE)
    if(IS_DIRECTORY "${link}")
      set(is_folder TRUE)
    endif()
    file(REMOVE "${link}")
    if(is_folder AND NOT link MATCHES "/dosdevices/")
      file(MAKE_DIRECTORY "${link}")
    endif()
  endforeach()

  set(installed_files "")
  foreach(dir IN LISTS wine_files_dirs)
    file(GLOB files LIST_DIRECTORIES false "${dir}/*")
    list(APPEND installed_files ${files})
  endforeach()
  foreach(installed IN LISTS installed_files)
    get_filename_component(name "${installed}" NAME)
    set(by_name_${name} "${installed}")
  endforeach()
  file(GLOB_RECURSE copies LIST_DIRECTORIES false "${prefix}/drive_c/windows/*")
  foreach(copy IN LISTS copies)
    get_filename_component(name "${copy}" NAME)
    set(installed "${by_name_${name}}")
    if(NOT installed OR IS_SYMLINK "${copy}")
      continue()
    endif()
    file(SIZE "${copy}" copy_size)
    file(SIZE "${installed}" installed_size)
    if(NOT copy_size EQUAL installed_size)
      continue()
    endif()
    file(SHA256 "${copy}" copy_hash)
    file(SHA256 "${installed}" installed_hash)
    if(copy_hash STREQUAL installed_hash)
      file(REMOVE "${copy}")
      file(CREATE_LINK "${installed}" "${copy}" SYMBOLIC)
    endif()
  endforeach()

  file(WRITE "${prefix}/.update-timestamp" "disable\n")
endfunction()

# Wine's services make a link for each serial port that the machine has
# whenever they start, sealed prefix or not.
function(remove_port_links prefix)
  file(GLOB ports "${prefix}/dosdevices/com*" "${prefix}/dosdevices/lpt*")
  if(ports)
    file(REMOVE ${ports})
  endif()
endfunction()

# The Wine that made a prefix: its version and, as Wine itself judges a
# prefix's age, the time of its wine.inf. A prefix made by another Wine is
# stale, and made anew: Wine's own update of it is off.
execute_process(COMMAND "${WINE}" --version OUTPUT_VARIABLE wine_version
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(prefix_made_by "${wine_version}")
if(EXISTS /usr/share/wine/wine.inf)
  file(TIMESTAMP /usr/share/wine/wine.inf wine_inf_time "%s" UTC)
  string(APPEND prefix_made_by " ${wine_inf_time}")
endif()
set(made_by_file "${PREFIX}.made-by")
set(made_by "")
if(EXISTS "${made_by_file}")
  file(READ "${made_by_file}" made_by)
endif()

# One left by an interrupted run goes first: a second would not start.
execute_process(COMMAND ${server} -k OUTPUT_QUIET ERROR_QUIET)
remove_server_folder("${PREFIX}")
file(REMOVE "${LOG}")
if(NOT made_by STREQUAL "${prefix_made_by}\n")
  file(REMOVE_RECURSE "${PREFIX}" "${made_by_file}")
endif()
set(new_prefix FALSE)
if(NOT EXISTS "${PREFIX}")
  set(new_prefix TRUE)
endif()
# The server starts only in an existing prefix folder; wineboot fills it.
# Wine's home, in the build tree too, must exist for it to be its home.
file(MAKE_DIRECTORY "${PREFIX}")
foreach(variable IN LISTS env)
  if(variable MATCHES "^HOME=(.+)$")
    file(MAKE_DIRECTORY "${CMAKE_MATCH_1}")
  endif()
endforeach()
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
remove_port_links("${PREFIX}")
if(new_prefix)
  seal_prefix("${PREFIX}")
  file(WRITE "${made_by_file}" "${prefix_made_by}\n")
endif()
