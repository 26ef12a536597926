# Cross-compiles for 32-bit Windows with Debian's g++-mingw-w64-i686.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_triple i686-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the built programs for the tests, as qemu does for the Linux
# cross builds: a 32-bit prefix inside the build tree, and Wine's own
# diagnostics silenced so that only the program's output is compared. Wine
# writes into the home (and the XDG folders) of whoever runs it, and ties
# file types and menus to its programs there (winemenubuilder, turned off):
# its home is a folder of the build tree instead.
# Through env(1), not cmake -E env: CMake puts /dev/null in place of a closed
# standard output, which would hide the program's failure to write it.
# Without Wine there is no emulator, and the tests that need one say so.
find_program(circle_area_WINE_PROGRAM wine)
find_program(circle_area_ENV_PROGRAM env)
if(circle_area_WINE_PROGRAM AND circle_area_ENV_PROGRAM)
  set(wine_home "${CMAKE_BINARY_DIR}/wine-home")
  set(wine_env "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" WINEARCH=win32 WINEDEBUG=-all
               "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=" "HOME=${wine_home}"
               "XDG_CONFIG_HOME=${wine_home}/.config" "XDG_DATA_HOME=${wine_home}/.local/share"
               "XDG_CACHE_HOME=${wine_home}/.cache")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${circle_area_ENV_PROGRAM} ${wine_env} ${circle_area_WINE_PROGRAM})
endif()
