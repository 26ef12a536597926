# Script: cmake -DBUILD_DIR=... -DPREFIX=... -DCHECK_RUN=... -DSOURCE_DIR=...
#         [-DEMULATOR=a|b] -P install_test.cmake
# Installs the build into a fresh prefix under umask 077, checks that every
# file is where it belongs, that every directory is 0755 all the same, and
# that none of the files only the .deb may carry is there, and runs the
# installed programs against their golden output.

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND sh -c "umask 077 && exec \"$@\"" sh "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
          --prefix "${PREFIX}"
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${log}")
endif()

foreach(file bin/circle_area bin/hello share/man/man1/circle_area.1.gz
             share/man/man1/hello.1.gz share/doc/circle-area/README.md
             share/doc/circle-area/LICENSE share/doc/circle-area/changelog.gz
             share/doc/circle-area/examples/areas.org)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "the install has no ${file}:\n${log}")
  endif()
endforeach()
# Another user must be able to reach every file.
execute_process(COMMAND find "${PREFIX}" -type d ! -perm 0755 OUTPUT_VARIABLE private
                COMMAND_ERROR_IS_FATAL ANY)
if(private)
  message(FATAL_ERROR "under umask 077 the install made directories that are not 0755:\n"
                      "${private}")
endif()
# A packager's own debian/ directory provides these; an install must not.
foreach(file share/doc/circle-area/copyright share/lintian)
  if(EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "the install has ${file}, which belongs to the .deb alone:\n${log}")
  endif()
endforeach()

foreach(program circle_area hello)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${PREFIX}/bin/${program}" "-DEMULATOR=${EMULATOR}"
            "-DEXPECTED=${SOURCE_DIR}/${program}/expected_output.txt"
            "-DACTUAL=${PREFIX}/${program}.out" -P "${CHECK_RUN}"
    RESULT_VARIABLE status
  )
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the installed ${program} does not write its output")
  endif()
endforeach()
message(STATUS "installed and ran both programs from ${PREFIX}")
