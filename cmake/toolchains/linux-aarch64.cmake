# 64-bit Arm Linux, with Debian's g++-aarch64-linux-gnu; the tests run under
# Debian's qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_triple aarch64-linux-gnu)
set(cross_qemu qemu-aarch64)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
