# Shared by the Linux cross toolchains: each sets CMAKE_SYSTEM_PROCESSOR,
# cross_triple (the Debian cross compiler's prefix) and, where the host
# cannot run the target's programs, cross_qemu (the qemu-user program).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(cross_qemu)
  # By its full path, since the process tests start it with execv. -L gives
  # the dynamically linked test programs the target's loader and libraries,
  # without any machine-wide binfmt registration.
  find_program(circle_area_QEMU_PROGRAM ${cross_qemu})
  if(NOT circle_area_QEMU_PROGRAM)
    message(FATAL_ERROR "${cross_qemu} not found: install Debian's qemu-user")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR "${circle_area_QEMU_PROGRAM}" -L /usr/${cross_triple})
endif()
