# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS), so
# that nothing of the builder's surroundings stays in them.
#
# A .tar.gz (the binary one and the source release) records its members'
# owner, and CMake's archive writer takes the builder's user and group: two
# users would make two archives. Each is unpacked and packed again with
# GNU tar, every member owned by root (0/0), in name order, with the
# release's time, and compressed with gzip -n, which keeps the name and time
# out of its header. (CMake 4.3 sets archive owners itself, with
# CPACK_ARCHIVE_UID and CPACK_ARCHIVE_GID, policy CMP0206: once the project
# requires 4.3, they take over the owners from this repacking.)
#
# A .zip records the builder's user and group as well, in each member's
# "ux" extra field, and a .deb's three ar members (debian-binary,
# control.tar.gz, data.tar.gz) carry in their headers the owner and the
# mode that the builder's umask gave the files cpack wrote first. Debian's
# reproducible-builds normalizer, strip-nondeterminism, sets each zip
# member's owner to 0, its mode to 0644 or 0755 and its time to the
# release's, and each ar member's owner to 0, its mode to 0644 and its time
# to the release's. What the members hold is not touched.
include("${CPACK_CIRCLE_AREA_SOURCE_DIR}/cmake/source-date.cmake")
source_date_epoch(epoch "${CPACK_CIRCLE_AREA_SOURCE_DIR}")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    set(work "${package}.members")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    find_program(circle_area_TAR_PROGRAM tar REQUIRED)
    find_program(circle_area_GZIP_PROGRAM gzip REQUIRED)
    # -p: the modes as recorded, not as this umask would have them.
    execute_process(COMMAND "${circle_area_TAR_PROGRAM}" -xpzf "${package}" -C "${work}"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB members RELATIVE "${work}" "${work}/*")
    file(REMOVE "${package}")
    # A folder that the archive holds no entry for (its top folder) was made
    # under this umask; --mode gives every folder 0755 and every file 0644,
    # or 0755 where it was executable, as the staged files already are.
    execute_process(
      COMMAND "${circle_area_TAR_PROGRAM}" -c --format=gnu --sort=name --owner=root:0 --group=root:0
              --mode=u+rw,go+rX,go-w "--mtime=@${epoch}" -C "${work}" ${members}
      COMMAND "${circle_area_GZIP_PROGRAM}" -9n
      OUTPUT_FILE "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${work}")
  elseif(package MATCHES "\\.(zip|deb)$")
    # Found before the package was made (cpack-config.cmake).
    if(package MATCHES "\\.zip$")
      set(type --type zip)
    else()
      # A .deb is an ar archive by another name; the ar normalizer is one
      # that must be asked for.
      set(type --normalizers=+ar --type ar)
    endif()
    execute_process(COMMAND "${CPACK_CIRCLE_AREA_STRIP_NONDETERMINISM}" ${type} --timestamp
                            ${epoch} "${package}"
                    RESULT_VARIABLE status)
    # A package that could not be normalized is not the release's: it goes.
    if(NOT status STREQUAL "0")
      file(REMOVE "${package}")
      message(FATAL_ERROR "strip-nondeterminism failed on ${package} (${status}); removed it")
    endif()
  endif()
endforeach()
