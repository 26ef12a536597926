# Included by windows_tests.cmake when the test runs and by the configure
# summary: sets windows_missing to the Debian packages that the Windows build
# and its Wine tests still need here, empty when it can run.

set(windows_missing "")
find_program(MINGW_CXX i686-w64-mingw32-g++)
if(NOT MINGW_CXX)
  list(APPEND windows_missing "g++-mingw-w64-i686")
endif()
find_program(WINE_PROGRAM wine)
# Debian's wine runs 32-bit programs only with wine32:i386, whose loader is this.
if(NOT WINE_PROGRAM OR NOT EXISTS /usr/lib/wine/wine)
  list(APPEND windows_missing "wine" "wine32:i386 (after dpkg --add-architecture i386)")
endif()
