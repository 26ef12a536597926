# Where everything goes when installed, and the packages made from it: a
# .tar.gz and a .deb on Linux, a .zip of hello.exe from the Windows build.

include(GNUInstallDirs)
# The mode of every directory the install and the packages make (0755):
# here alone, for cpack's scripts too (CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS).
set(public_directory OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                     WORLD_EXECUTE)

# CMake makes the directories of an install under the installer's umask,
# whatever CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says (CMake issue
# 15163): under umask 077 bin/ would be 0700, and the programs no one
# else's. So before the files go in, each directory that they need and that
# does not exist yet is made here and given 0755; one that exists is left as
# its owner has it (/usr/local/bin may be 2775 for the staff group).
# make_public_directories(COMPONENT name [EXCLUDE_FROM_ALL] DIRECTORIES dir...)
function(make_public_directories)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXCLUDE_FROM_ALL" "COMPONENT" "DIRECTORIES")
  set(exclude "")
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  set(directories "${arg_DIRECTORIES}")
  string(CONFIGURE [=[
    foreach(dir IN ITEMS @directories@)
      if(IS_ABSOLUTE "${dir}")
        set(path "$ENV{DESTDIR}${dir}")
      else()
        set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}")
      endif()
      set(missing "")
      while(NOT EXISTS "${path}")
        list(PREPEND missing "${path}")
        get_filename_component(path "${path}" DIRECTORY)
      endwhile()
      foreach(new IN LISTS missing)
        file(MAKE_DIRECTORY "${new}")
        file(CHMOD "${new}" DIRECTORY_PERMISSIONS @public_directory@)
      endforeach()
    endforeach()]=] code @ONLY)
  install(CODE "${code}" COMPONENT ${arg_COMPONENT} ${exclude})
endfunction()
set(circle_area_PACKAGE_MAINTAINER "circle-area maintainers <maintainers@circle-area.invalid>"
    CACHE STRING "Maintainer named in the packages")

# Every install rule belongs to one of these components, so that a host
# project can install or leave out each (cmake --install --component):
#   circle_area_circle_area  bin/circle_area and its man page
#   circle_area_hello        bin/hello and its man page
#   circle_area_docs         the README, the changelog and the Org example
#   circle_area_licence      LICENSE (LICENSE.txt beside hello.exe)
#   circle_area_debian       the project's own .deb's files, in no install
#                            unless asked for by name
# hello is a common name (Debian's own hello package, a host's own tool in
# bin/): a host or packager that has one leaves ours out of every install.
option(circle_area_INSTALL_HELLO "Install hello and its man page" ON)
set(installed_programs circle_area)
if(circle_area_INSTALL_HELLO)
  list(APPEND installed_programs hello)
endif()
# The Debian extras are the project's own static .deb's: their override
# speaks of static programs, and that .deb is cpack's, made at the top
# level alone. A host, or a dynamic build, gets neither file, and its .deb
# the plain licence.
set(circle_area_DEBIAN_EXTRAS OFF)
if(PROJECT_IS_TOP_LEVEL AND circle_area_STATIC_PROGRAMS AND NOT WIN32)
  set(circle_area_DEBIAN_EXTRAS ON)
endif()
# The .deb's components (cpack-config.cmake), the extras in place of the
# plain licence.
set(CPACK_CIRCLE_AREA_DEB_COMPONENTS circle_area_circle_area circle_area_hello circle_area_docs)
if(circle_area_DEBIAN_EXTRAS)
  list(APPEND CPACK_CIRCLE_AREA_DEB_COMPONENTS circle_area_debian)
else()
  list(APPEND CPACK_CIRCLE_AREA_DEB_COMPONENTS circle_area_licence)
endif()

if(WIN32)
  if(circle_area_INSTALL_HELLO)
    install(TARGETS circle_area_hello RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
            COMPONENT circle_area_hello)
  endif()
  # The licence travels beside the program it covers, named for Windows.
  install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME LICENSE.txt
          COMPONENT circle_area_licence)
else()
  make_public_directories(COMPONENT circle_area_docs
                          DIRECTORIES "${circle_area_INSTALL_DOCDIR}/examples")
  make_public_directories(COMPONENT circle_area_licence DIRECTORIES "${circle_area_INSTALL_DOCDIR}")

  # The licence in Debian's machine-readable form, made from LICENSE itself:
  # its text below the copyright line, each line indented, blank ones as " .".
  file(STRINGS LICENSE license_lines)
  list(SUBLIST license_lines 3 -1 license_lines)
  set(license_body "")
  foreach(line IN LISTS license_lines)
    if(line STREQUAL "")
      string(APPEND license_body " .\n")
    else()
      string(APPEND license_body " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" license_body "${license_body}")
  configure_file(packaging/copyright.in copyright @ONLY)

  # Man pages and the changelog compressed as Debian wants them: gzip -9n
  # keeps the name and time stamp out of the header, so the bytes are fixed.
  find_program(circle_area_GZIP_PROGRAM gzip REQUIRED)
  set(compressed "")
  # The man pages come from their programs' directories, with the version
  # and date filled in.
  foreach(source "${PROJECT_BINARY_DIR}/circle_area/circle_area.1"
                 "${PROJECT_BINARY_DIR}/hello/hello.1"
                 "${PROJECT_SOURCE_DIR}/packaging/changelog")
    get_filename_component(name "${source}" NAME)
    set(output "${PROJECT_BINARY_DIR}/compressed/${name}.gz")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${circle_area_GZIP_PROGRAM}" -9n -c "${source}" > "${output}"
      DEPENDS "${source}"
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND compressed "${output}")
  endforeach()
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/compressed")
  add_custom_target(circle_area_compressed_docs ALL DEPENDS ${compressed})

  # Each program with its man page.
  foreach(program IN LISTS installed_programs)
    if(program STREQUAL "circle_area")
      set(target circle_area)
    else()
      set(target circle_area_${program})
    endif()
    make_public_directories(COMPONENT circle_area_${program}
                            DIRECTORIES "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_MANDIR}/man1")
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
            COMPONENT circle_area_${program})
    install(FILES "${PROJECT_BINARY_DIR}/compressed/${program}.1.gz"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT circle_area_${program})
  endforeach()

  install(FILES "${PROJECT_BINARY_DIR}/compressed/changelog.gz"
          DESTINATION "${circle_area_INSTALL_DOCDIR}" COMPONENT circle_area_docs)
  # The README and the table used from Org mode (where Debian keeps a
  # package's examples), each with its copy command naming the folder it is
  # installed in: known only when the install runs (--prefix, DESTDIR, cpack).
  string(CONFIGURE [=[
    set(source_dir "@PROJECT_SOURCE_DIR@")
    set(work_dir "@PROJECT_BINARY_DIR@/installed-docs")
    set(docdir "@circle_area_INSTALL_DOCDIR@")
    include("${source_dir}/cmake/installed-docs.cmake")]=] installed_docs @ONLY)
  install(CODE "${installed_docs}" COMPONENT circle_area_docs)
  # The plain licence, for every install but the .deb, which carries it in
  # Debian's copyright file instead (packaging/cpack-config.cmake).
  install(FILES LICENSE DESTINATION "${circle_area_INSTALL_DOCDIR}" COMPONENT circle_area_licence)
  # Files that only the project's own static .deb carries (above): in a
  # packager's build they would decide the packager's lintian result, and
  # their copyright.
  if(circle_area_DEBIAN_EXTRAS)
    make_public_directories(COMPONENT circle_area_debian EXCLUDE_FROM_ALL
                            DIRECTORIES "${circle_area_INSTALL_DOCDIR}"
                                        "${CMAKE_INSTALL_DATADIR}/lintian/overrides")
    install(FILES "${PROJECT_BINARY_DIR}/copyright" DESTINATION "${circle_area_INSTALL_DOCDIR}"
            COMPONENT circle_area_debian EXCLUDE_FROM_ALL)
    install(FILES packaging/lintian-overrides
            DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME circle-area
            COMPONENT circle_area_debian EXCLUDE_FROM_ALL)
  endif()
endif()

set(CPACK_PACKAGE_NAME circle-area)
set(CPACK_PACKAGE_VENDOR "circle-area")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Org-mode table of circle areas, and a greeting")
set(CPACK_PACKAGE_DESCRIPTION
    "circle_area prints the areas of the circles of radii 1 to 5, computed in single
precision with pi taken as 3.14159, as an Org-mode table named circle-area.
hello writes the greeting 'Hello World! ' without a line terminator.")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_CONTACT "${circle_area_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
# Every directory in the packages as a package manager would make it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${public_directory})
# Time stamps from the changelog's top entry (or SOURCE_DATE_EPOCH), and the
# .deb's own files, chosen when cpack runs (see the file).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack-config.cmake")
set(CPACK_CIRCLE_AREA_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_CIRCLE_AREA_BINARY_DIR "${PROJECT_BINARY_DIR}")
# Directory modes, member owners and the .deb's member headers are fixed,
# whoever builds them and under whatever umask (see the files).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/cpack-pre-build.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/cpack-post-build.cmake")

# The source release, from `cpack --config CPackSourceConfig.cmake` (the
# package_source target): one circle-area-<version>.tar.gz holding exactly
# the files that git tracks, under circle-area-<version>/. cpack copies what
# it is pointed at, so it is pointed at a staging folder that
# packaging/cpack-config.cmake fills with `git archive` of HEAD when cpack
# runs; never the source tree, which may hold build trees, a Wine prefix or
# a builder's own files.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "circle-area-${PROJECT_VERSION}")
set(CPACK_CIRCLE_AREA_SOURCE_STAGE "${PROJECT_BINARY_DIR}/source-release")
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${CPACK_CIRCLE_AREA_SOURCE_STAGE};/")
# Nothing staged is left out: every tracked file belongs in the release.
set(CPACK_SOURCE_IGNORE_FILES "")
find_program(circle_area_GIT_PROGRAM git)
set(CPACK_CIRCLE_AREA_GIT "${circle_area_GIT_PROGRAM}")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "hello-${PROJECT_VERSION}-win32")
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${circle_area_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Debian's own hello package installs /usr/bin/hello as well.
  set(CPACK_DEBIAN_PACKAGE_CONFLICTS hello)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Static programs need nothing; shared ones get their library packages.
  if(NOT circle_area_STATIC_PROGRAMS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

# A superproject that adds this one makes packages of its own.
if(PROJECT_IS_TOP_LEVEL)
  include(CPack)
endif()

if(NOT circle_area_DEVELOPER_MODE OR NOT BUILD_TESTING OR WIN32)
  return()
endif()

# The install rules above, tried: a fresh prefix, every file in place and
# nothing that is the .deb's alone, and the installed programs' output.
list(JOIN installed_programs " " programs)
set(debian_extras_flag "")
if(circle_area_DEBIAN_EXTRAS)
  set(debian_extras_flag --debian-extras)
endif()
circle_area_test(NAME install.run_installed LABEL install
                 COMMAND checks/install_test.sh ${debian_extras_flag} "${CMAKE_COMMAND}"
                         "${PROJECT_BINARY_DIR}" "${PROJECT_BINARY_DIR}/install-test"
                         "${PROJECT_SOURCE_DIR}" "${circle_area_INSTALL_DOCDIR}" "${programs}"
                         ${target_emulator})

# The project as a guest in a host project of its own, which builds its
# programs into its tree's bin/ and installs its own hello there: configured
# plain, built and installed beside the host's own hello and README, none of
# which it may overwrite; and the check on guests that break those rules
# (checks/fixtures/host_project/). Native only: the check runs what it
# installs.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
circle_area_test(NAME install.in_host_project LABEL install TIMEOUT 300
                 COMMAND checks/host_project.sh "${CMAKE_COMMAND}" "${PROJECT_SOURCE_DIR}"
                         "${PROJECT_BINARY_DIR}/host-project" ${host_arguments})
