# Installs the game under a fresh prefix and checks that what the installed game opens is there: its
# scenes and the help page its settings link to, in the layout the build was configured with.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE status
                OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()
foreach(file ${BINDIR}/hazine ${DATADIR}/hazine/assets/scenes/office.json ${DATADIR}/hazine/assets/help/yardim.html)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
