# Included at configure time by hello/CMakeLists.txt, for the summary of
# optional checks and the hello.windows test, which checks/windows_build.sh
# runs (and skips where these are missing). Sets windows_packages to the
# Debian packages that the Windows build and its Wine tests need, and
# windows_missing to those of them not installed here (empty when it can run).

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
windows_package("g++-mingw-w64-i686" circle_area_MINGW_CXX)
find_program(circle_area_WINE_PROGRAM wine)
windows_package("wine" circle_area_WINE_PROGRAM)
# Debian's wine runs 32-bit programs only with wine32:i386, whose loader is this.
if(EXISTS /usr/lib/wine/wine)
  set(wine32_loader ON)
else()
  set(wine32_loader OFF)
endif()
windows_package("wine32:i386 (after dpkg --add-architecture i386)" wine32_loader)
