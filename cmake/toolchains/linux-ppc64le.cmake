# 64-bit little-endian POWER Linux, with Debian's g++-powerpc64le-linux-gnu; the tests run under
# Debian's qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(cross_triple powerpc64le-linux-gnu)
set(cross_qemu qemu-ppc64le)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
