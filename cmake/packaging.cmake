# Installation layout and packages: a .tar.gz and a .deb on Linux, a .zip
# of hello.exe from the Windows build.

set(CPACK_PACKAGE_NAME circle-area)
set(CPACK_PACKAGE_VENDOR "circle-area")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "circle-area table and greeting console programs")
set(CPACK_PACKAGE_DESCRIPTION
    "circle_area prints the areas of the circles of radii 1 to 5, computed in single
precision with pi taken as 3.14159, as an Org-mode table named circle-area.
hello writes the greeting 'Hello World! ' without a line terminator.")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGE_CONTACT "${PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "hello-${PROJECT_VERSION}-win32")
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Static programs need nothing; shared ones get their library packages.
  if(NOT STATIC_PROGRAMS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

include(CPack)
