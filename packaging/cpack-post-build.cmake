# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS), so
# that nothing of the builder's surroundings stays in them.
#
# A .tar.gz (the binary one and the source release) records its members'
# owner, and CMake's archive writer takes the builder's user and group: two
# users would make two archives. Each is unpacked and packed again with
# GNU tar, every member owned by root (0/0), in name order, with the
# release's time, and compressed with gzip -n, which keeps the name and time
# out of its header.
#
# A .zip records the builder's user and group as well, in the "ux" extra
# field (0x7875) of each member's local and central header: version 1, then
# a 4-byte user id and a 4-byte group id. Both are overwritten with 0 in
# place; nothing moves, and no checksum covers them.
#
# cpack writes a .deb's three members (debian-binary, control.tar.gz,
# data.tar.gz) to disk first and records each member's file mode in the ar
# header, so the builder's umask would end up in the package. The members
# are put back with GNU ar in deterministic mode: mode 644, owner root, time
# 0, whoever builds it. What they hold is not touched.
include("${CPACK_CIRCLE_AREA_SOURCE_DIR}/cmake/source-date.cmake")
source_date_epoch(epoch "${CPACK_CIRCLE_AREA_SOURCE_DIR}")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(work "${package}.members")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  if(package MATCHES "\\.tar\\.gz$")
    find_program(TAR_PROGRAM tar REQUIRED)
    find_program(GZIP_PROGRAM gzip REQUIRED)
    # -p: the modes as recorded, not as this umask would have them.
    execute_process(COMMAND "${TAR_PROGRAM}" -xpzf "${package}" -C "${work}"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB members RELATIVE "${work}" "${work}/*")
    file(REMOVE "${package}")
    # A folder that the archive holds no entry for (its top folder) was made
    # under this umask; --mode gives every folder 0755 and every file 0644,
    # or 0755 where it was executable, as the staged files already are.
    execute_process(
      COMMAND "${TAR_PROGRAM}" -c --format=gnu --sort=name --owner=root:0 --group=root:0
              --mode=u+rw,go+rX,go-w "--mtime=@${epoch}" -C "${work}" ${members}
      COMMAND "${GZIP_PROGRAM}" -9n
      OUTPUT_FILE "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    find_program(DD_PROGRAM dd REQUIRED)
    file(READ "${package}" bytes HEX)
    set(field "75780b000104")
    string(LENGTH "${field}" field_length)
    set(start 0)
    while(TRUE)
      string(SUBSTRING "${bytes}" ${start} -1 rest)
      string(FIND "${rest}" "${field}" found)
      if(found LESS 0)
        break()
      endif()
      math(EXPR at "${start} + ${found}")
      math(EXPR start "${at} + 1")
      math(EXPR odd "${at} % 2")
      math(EXPR gid_size_at "${at} + ${field_length} + 8")
      string(SUBSTRING "${bytes}" ${gid_size_at} 2 gid_size)
      if(odd OR NOT gid_size STREQUAL "04")
        continue()  # the same digits across a byte boundary, or another field
      endif()
      math(EXPR uid_offset "(${at} + ${field_length}) / 2")
      math(EXPR gid_offset "${uid_offset} + 5")
      foreach(offset ${uid_offset} ${gid_offset})
        execute_process(COMMAND "${DD_PROGRAM}" if=/dev/zero "of=${package}" bs=1 seek=${offset}
                                count=4 conv=notrunc status=none COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endwhile()
  elseif(package MATCHES "\\.deb$")
    execute_process(COMMAND "${CPACK_CIRCLE_AREA_AR}" t "${package}"
                    OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" members "${members}")
    execute_process(COMMAND "${CPACK_CIRCLE_AREA_AR}" x "${package}" WORKING_DIRECTORY "${work}"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${package}")
    execute_process(COMMAND "${CPACK_CIRCLE_AREA_AR}" rcD "${package}" ${members}
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${work}")
endforeach()
