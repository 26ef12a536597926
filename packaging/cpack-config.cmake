# Read by cpack before it makes each package.

# Archive and member time stamps come from SOURCE_DATE_EPOCH, which cpack
# honours; where the caller has not set it, it is the date of the
# changelog's top entry, so that two builds of one release make identical
# packages.
include("${CPACK_CIRCLE_AREA_SOURCE_DIR}/cmake/source-date.cmake")
source_date_epoch(epoch "${CPACK_CIRCLE_AREA_SOURCE_DIR}")

# Packages are a release's: made from a finished changelog entry, never from
# the UNRELEASED draft that dch -v begins.
include("${CPACK_CIRCLE_AREA_SOURCE_DIR}/cmake/changelog.cmake")
changelog_top_entry("${CPACK_CIRCLE_AREA_SOURCE_DIR}/packaging/changelog" version refusal)
if(refusal)
  message(FATAL_ERROR "${refusal}")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")

# A .zip stores its members' times as local time: in UTC, every builder
# writes the same bytes whatever its own time zone.
set(ENV{TZ} UTC)

# The .deb and the .zip are normalized after cpack writes them
# (cpack-post-build.cmake): without the tool that does it, none is made, and
# one made before is left as it was.
if(CPACK_GENERATOR MATCHES "^(DEB|ZIP)$")
  # Only a file that may be run is the tool (CMP0109): cpack alone, with one
  # generator, leaves the policy unset and would take a readable one.
  cmake_policy(PUSH)
  cmake_policy(SET CMP0109 NEW)
  find_program(CPACK_CIRCLE_AREA_STRIP_NONDETERMINISM strip-nondeterminism)
  cmake_policy(POP)
  if(NOT CPACK_CIRCLE_AREA_STRIP_NONDETERMINISM)
    message(FATAL_ERROR "making the ${CPACK_GENERATOR} package needs strip-nondeterminism "
                        "(Debian: strip-nondeterminism); nothing was made")
  endif()
endif()

# The .deb's components (install-rules.cmake): in the static .deb, the
# Debian-only files (the lintian override, the copyright file in Debian's
# format) in place of the plain licence, which Debian wants inside the
# copyright file; in a dynamic build's, the plain licence.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "")
  foreach(component IN LISTS CPACK_CIRCLE_AREA_DEB_COMPONENTS)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_CIRCLE_AREA_BINARY_DIR}" circle_area
         ${component} /)
  endforeach()
endif()

# The archives unpack anywhere, so their README and Org example name their
# folder from where they are unpacked (cmake/installed-docs.cmake); the
# .deb's, installed with DESTDIR, know their prefix. One cpack run makes
# several packages, in one process.
if(CPACK_GENERATOR MATCHES "^(TGZ|ZIP)$")
  set(ENV{CPACK_CIRCLE_AREA_RELOCATABLE} 1)
else()
  unset(ENV{CPACK_CIRCLE_AREA_RELOCATABLE})
endif()

# The source release is the commit: the staging folder that
# CPackSourceConfig.cmake points cpack at gets git archive's tree of HEAD,
# so that neither untracked files nor a builder's edits reach the archive.
# A tracked file that differs from HEAD would be missing from it unseen, so
# the release is refused, naming each. Owners, modes and times are set when
# the archive is packed again (cpack-post-build.cmake).
if(CPACK_INSTALLED_DIRECTORIES STREQUAL "${CPACK_CIRCLE_AREA_SOURCE_STAGE};/")
  set(source "${CPACK_CIRCLE_AREA_SOURCE_DIR}")
  if(NOT CPACK_CIRCLE_AREA_GIT OR NOT EXISTS "${source}/.git")
    message(FATAL_ERROR "a source release is made from a git clone, with git installed "
                        "(Debian: git); ${source} is not one")
  endif()
  set(git "${CPACK_CIRCLE_AREA_GIT}" -c core.quotePath=false -C "${source}")
  execute_process(COMMAND ${git} diff --name-only HEAD --
                  OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  if(changed)
    string(REPLACE "\n" "\n  " changed "${changed}")
    message(FATAL_ERROR "the source release is made from the commit, and these tracked files "
                        "differ from it; commit or restore them first:\n  ${changed}")
  endif()
  set(stage "${CPACK_CIRCLE_AREA_SOURCE_STAGE}")
  file(REMOVE_RECURSE "${stage}")
  file(MAKE_DIRECTORY "${stage}")
  find_program(circle_area_TAR_PROGRAM tar REQUIRED)
  execute_process(COMMAND ${git} -c tar.umask=022 archive --format=tar HEAD
                  COMMAND "${circle_area_TAR_PROGRAM}" -x -C "${stage}"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
