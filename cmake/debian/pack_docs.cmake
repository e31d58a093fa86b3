# Run by CPack on the staged files before it packs them: the copyright file and both changelogs in the
# package's doc folder (Debian's place for them, so the LICENSE copy goes), the manual pages compressed.
# gzip -n leaves out names and times, so the package's bytes do not depend on when it was made.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
file(GLOB_RECURSE usr LIST_DIRECTORIES true "${root}/*/share/doc/hazine")
if(NOT usr)
  message(FATAL_ERROR "pack_docs: nothing staged in ${root}")
endif()
set(doc ${usr})
file(REMOVE ${doc}/LICENSE)
file(COPY_FILE ${CPACK_HAZINE_DEBIAN_DIR}/copyright ${doc}/copyright)
foreach(name changelog changelog.Debian)
  file(COPY_FILE ${CPACK_HAZINE_DEBIAN_DIR}/${name} ${doc}/${name})
  execute_process(COMMAND gzip -9nf ${doc}/${name} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE pages "${root}/*/share/man/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
