# What the Windows build and its Wine tests need here: the one place that
# knows it. Included at configure time by hello/CMakeLists.txt, for the
# summary of optional checks and the hello.windows test; run as
# `cmake -P cmake/windows-tools.cmake`, it prints the Debian packages that
# are missing (nothing where the build can run), which the checks that
# build or configure for Windows ask before they start
# (checks/windows_build.sh, checks/fixtures/windows-tests/refuses.sh).
# Sets windows_packages to the Debian packages needed, and windows_missing
# to those of them not installed here (empty when it can run).

set(windows_packages "")
set(windows_missing "")
# windows_package(name found): name is needed, and is missing unless found.
macro(windows_package name found)
  list(APPEND windows_packages "${name}")
  if(NOT ${found})
    list(APPEND windows_missing "${name}")
  endif()
endmacro()

find_program(circle_area_MINGW_CXX i686-w64-mingw32-g++)
find_program(circle_area_MINGW_WINDRES i686-w64-mingw32-windres)
if(circle_area_MINGW_CXX AND circle_area_MINGW_WINDRES)
  set(mingw ON)
else()
  set(mingw OFF)
endif()
windows_package("g++-mingw-w64-i686" mingw)
find_program(circle_area_WINE_PROGRAM wine)
windows_package("wine" circle_area_WINE_PROGRAM)
# Debian's wine runs 32-bit programs only with wine32:i386, whose loader is this.
if(EXISTS /usr/lib/wine/wine)
  set(wine32_loader ON)
else()
  set(wine32_loader OFF)
endif()
windows_package("wine32:i386 (after dpkg --add-architecture i386)" wine32_loader)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND windows_missing)
  list(JOIN windows_missing ", " missing)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${missing}")
endif()
