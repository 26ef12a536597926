# Read by cpack before it makes each package.

# Archive and member time stamps come from SOURCE_DATE_EPOCH, which cpack
# honours; where the caller has not set it, it is the date of the
# changelog's top entry, so that two builds of one release make identical
# packages.
include("${CPACK_CIRCLE_AREA_SOURCE_DIR}/cmake/source-date.cmake")
source_date_epoch(epoch "${CPACK_CIRCLE_AREA_SOURCE_DIR}")
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")

# A .zip stores its members' times as local time: in UTC, every builder
# writes the same bytes whatever its own time zone.
set(ENV{TZ} UTC)

# The Debian-only files (the lintian override, the copyright file in
# Debian's format) are installed into the .deb alone, and there in place
# of the plain licence file, which Debian wants inside the copyright file.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CPACK_CIRCLE_AREA_BINARY_DIR};circle_area;Unspecified;/"
      "${CPACK_CIRCLE_AREA_BINARY_DIR};circle_area;debian;/")
endif()

# The source release: the staging folder that CPackSourceConfig.cmake
# points cpack at gets exactly the files that git tracks, as the work tree
# has them, each with git's mode (0755 or 0644), so that neither untracked
# files nor the builder's umask reach the archive.
if(CPACK_INSTALLED_DIRECTORIES STREQUAL "${CPACK_CIRCLE_AREA_SOURCE_STAGE};/")
  set(source "${CPACK_CIRCLE_AREA_SOURCE_DIR}")
  if(NOT CPACK_CIRCLE_AREA_GIT OR NOT EXISTS "${source}/.git")
    message(FATAL_ERROR "a source release is made from a git clone, with git installed "
                        "(Debian: git); ${source} is not one")
  endif()
  execute_process(
    COMMAND "${CPACK_CIRCLE_AREA_GIT}" -c core.quotePath=false -C "${source}" ls-files
            "--format=%(objectmode) %(path)"
    OUTPUT_VARIABLE tracked OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" tracked "${tracked}")
  set(stage "${CPACK_CIRCLE_AREA_SOURCE_STAGE}")
  file(REMOVE_RECURSE "${stage}")
  file(MAKE_DIRECTORY "${stage}")
  set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(executable ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  foreach(entry IN LISTS tracked)
    string(REGEX MATCH "^([0-9]+) (.*)$" entry "${entry}")
    set(mode "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    # A name git had to quote (a line break, a quote) would not survive.
    if(path MATCHES "^\"" OR NOT mode MATCHES "^100(644|755)$")
      message(FATAL_ERROR "cannot put '${path}' (git mode ${mode}) into the source release: "
                          "only plain files with plain names are packed")
    endif()
    get_filename_component(folder "${stage}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${source}/${path}" "${stage}/${path}")
    if(mode STREQUAL "100755")
      file(CHMOD "${stage}/${path}" PERMISSIONS ${executable})
    else()
      file(CHMOD "${stage}/${path}" PERMISSIONS ${readable})
    endif()
  endforeach()
endif()
