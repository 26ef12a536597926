# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS).
#
# cpack writes a .deb's three members (debian-binary, control.tar.gz,
# data.tar.gz) to disk first and records each member's file mode in the ar
# header, so the builder's umask would end up in the package. The members
# are put back with GNU ar in deterministic mode: mode 644, owner root, time
# 0, whoever builds it. What they hold is not touched.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(work "${package}.members")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  execute_process(COMMAND "${CPACK_CIRCLE_AREA_AR}" t "${package}"
                  OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" members "${members}")
  execute_process(COMMAND "${CPACK_CIRCLE_AREA_AR}" x "${package}" WORKING_DIRECTORY "${work}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${package}")
  execute_process(COMMAND "${CPACK_CIRCLE_AREA_AR}" rcD "${package}" ${members}
                  WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${work}")
endforeach()
