# IBM Z, big-endian, Linux, with Debian's g++-s390x-linux-gnu; the tests run under
# Debian's qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triple s390x-linux-gnu)
set(cross_qemu qemu-s390x)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
