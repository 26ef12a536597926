# Run by cpack once it has installed a package's files into its staging
# tree, before it makes the package (CPACK_PRE_BUILD_SCRIPTS).
#
# cpack makes the staging tree's directories under the builder's umask, and
# the packages record their modes: under umask 077 every directory in the
# .deb and the .tar.gz would be drwx------, and an installed
# /usr/share/doc/circle-area unreadable to all but root. Every directory
# below the staging tree's top is given the modes that the install rules
# give a directory (CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, from
# cmake/install-rules.cmake), 0755; the top itself is no
# member of any package. The files need nothing: the install rules give each its
# mode explicitly (0755 for the programs, 0644 for the rest), and the source
# release's staging gives each tracked file its mode from git.
if(NOT CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
  message(FATAL_ERROR "CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS is not set: no mode for the "
                      "packages' directories")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endif()
endforeach()
