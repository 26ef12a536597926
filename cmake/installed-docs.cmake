# Run by the install (install-rules.cmake): installs the README and the Org
# example with their copy command naming the folder they go into, the prefix
# and docdir of this install, rather than the /usr/share/doc/circle-area that
# the sources, read on a forge or in a clone, give as their example.
# In: source_dir, work_dir (a folder of the build tree's), docdir.

if(DEFINED ENV{CPACK_CIRCLE_AREA_RELOCATABLE})
  # An archive that unpacks anywhere (cpack-config.cmake says so): the
  # folder below the one it was unpacked in, which cpack's staging folder is
  # named after.
  get_filename_component(top "${CMAKE_INSTALL_PREFIX}" NAME)
  cmake_path(APPEND top "${docdir}" OUTPUT_VARIABLE folder)
  set(readme_note "(run it in the folder that you unpacked the archive in). ")
  set(org_note "(Run it in the folder that you unpacked the archive in.)\n\n")
else()
  cmake_path(APPEND CMAKE_INSTALL_PREFIX "${docdir}" OUTPUT_VARIABLE folder)
  set(readme_note "")
  set(org_note "")
endif()
cmake_path(NORMAL_PATH folder)
string(REGEX REPLACE "/$" "" folder "${folder}")

# copy_naming_folder(SOURCE OUTPUT OLD NEW [OLD NEW]...): SOURCE with each
# OLD text replaced; one that the source no longer holds stops the install,
# so that an edit of the sources cannot leave the installed copy unchanged.
function(copy_naming_folder source output)
  file(READ "${source}" text)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs old new)
    string(FIND "${text}" "${old}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${source} no longer says '${old}', which its installed copy replaces "
                          "(cmake/installed-docs.cmake)")
    endif()
    string(REPLACE "${old}" "${new}" text "${text}")
  endwhile()
  file(WRITE "${output}" "${text}")
endfunction()

# A folder of this destination's own, since two installs may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(stage "${work_dir}/${destination}")
file(REMOVE_RECURSE "${stage}")
set(example "/usr/share/doc/circle-area/examples/areas.org")
copy_naming_folder("${source_dir}/README.md" "${stage}/README.md"
                   "${example}" "${folder}/examples/areas.org"
                   "(installed as `share/doc/circle-area/examples/areas.org`)"
                   "(installed as `${folder}/examples/areas.org`)"
                   "(`/usr/local/share/...` for an install into `/usr/local`). " "${readme_note}")
copy_naming_folder("${source_dir}/examples/areas.org" "${stage}/areas.org"
                   "${example}" "${folder}/examples/areas.org"
                   "(=/usr/local/share/...= for an install into =/usr/local=.)\n\n" "${org_note}")
file(INSTALL "${stage}/README.md" DESTINATION "${CMAKE_INSTALL_PREFIX}/${docdir}")
file(INSTALL "${stage}/areas.org" DESTINATION "${CMAKE_INSTALL_PREFIX}/${docdir}/examples")
