# 32-bit x86 Linux, with Debian's g++-i686-linux-gnu. An x86-64 host runs its
# programs itself, so there is no emulator: the test programs name the cross
# toolchain's own loader and libraries, and the host needs no i386 packages.
# (The shipped programs are static and need neither.)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triple i686-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,--dynamic-linker=/usr/i686-linux-gnu/lib/ld-linux.so.2 -Wl,-rpath,/usr/i686-linux-gnu/lib")
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
