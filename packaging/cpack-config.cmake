# Read by cpack before it makes each package.

# Archive and member time stamps come from SOURCE_DATE_EPOCH, which cpack
# honours; where the caller has not set it, it is the time of the commit
# being packaged, so that two builds of one commit make identical packages.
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
