# Script: cmake -DBUILD_DIR=... -DPREFIX=... -DCHECK_RUN=... -DSOURCE_DIR=...
#         -DDOC_DIR=... [-DEMULATOR=a|b] -P install_test.cmake
# Installs the build into a fresh prefix under umask 077, checks that every
# file is where it belongs, that every directory it made is 0755 all the
# same while one that was there keeps its mode, and that none of the files
# only the .deb may carry is there, and runs the installed programs against
# their golden output.

file(REMOVE_RECURSE "${PREFIX}")
# A directory that is there already, as /usr/local/bin may be 2775 for the
# staff group: the install must leave its mode alone.
file(MAKE_DIRECTORY "${PREFIX}/bin")
file(CHMOD "${PREFIX}/bin" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                 GROUP_WRITE GROUP_EXECUTE)
execute_process(
  COMMAND sh -c "umask 077 && exec \"$@\"" sh "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
          --prefix "${PREFIX}"
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status
)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${log}")
endif()

# DOC_DIR: the folder the build chose for the documentation.
foreach(file bin/circle_area bin/hello share/man/man1/circle_area.1.gz
             share/man/man1/hello.1.gz ${DOC_DIR}/README.md
             ${DOC_DIR}/LICENSE ${DOC_DIR}/changelog.gz
             ${DOC_DIR}/examples/areas.org)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "the install has no ${file}:\n${log}")
  endif()
endforeach()
# Another user must be able to reach every file in what the install made.
execute_process(COMMAND find "${PREFIX}" -path "${PREFIX}/bin" -prune -o -type d ! -perm 0755
                        -print
                OUTPUT_VARIABLE private COMMAND_ERROR_IS_FATAL ANY)
if(private)
  message(FATAL_ERROR "under umask 077 the install made directories that are not 0755:\n"
                      "${private}")
endif()
execute_process(COMMAND find "${PREFIX}/bin" -maxdepth 0 -perm 0770 OUTPUT_VARIABLE kept
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT kept)
  message(FATAL_ERROR "the install changed the mode of ${PREFIX}/bin, which was there already")
endif()
# A packager's own debian/ directory provides these; an install must not.
foreach(file ${DOC_DIR}/copyright share/lintian)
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
