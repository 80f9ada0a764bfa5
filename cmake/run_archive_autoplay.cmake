# Plays every level from the content archive while the content folder is out of reach (a
# private mount namespace lays an empty folder over it), and checks that the run is the same
# as from the folder, every level won.
#   cmake -DEXE=knockabout -DSCENARIO=FILE -DCONTENT=DIR -DARCHIVE=FILE -DKA_LEVELS_DIR=DIR -P run_archive_autoplay.cmake
include(${CMAKE_CURRENT_LIST_DIR}/autoplay_every_level_won.cmake)
set(args --headless --scenario ${SCENARIO})
execute_process(COMMAND ${EXE} ${args} --content ${CONTENT} OUTPUT_VARIABLE folder_out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay from the folder failed (${rc}):\n${folder_out}\n${err}")
endif()
execute_process(COMMAND unshare -rm true RESULT_VARIABLE can_hide)
if(NOT can_hide EQUAL 0)
  message("SKIP: no private mount namespace here to hide the content folder in")
  return()
endif()
execute_process(
  COMMAND unshare -rm sh -c "mount -t tmpfs none \"$0\" && test -z \"$(ls -A \"$0\")\" && exec \"$@\""
          ${CONTENT} ${EXE} ${args} --content ${ARCHIVE}
  OUTPUT_VARIABLE archive_out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay from the archive failed (${rc}):\n${archive_out}\n${err}")
endif()
if(NOT archive_out STREQUAL folder_out)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/archive_autoplay.folder "${folder_out}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/archive_autoplay.archive "${archive_out}")
  message(FATAL_ERROR "autoplay from the archive differs from the folder's: see archive_autoplay.folder/.archive")
endif()
ka_require_every_level_won("${archive_out}" "from the archive")
message("autoplay from the archive: ${won_count} levels won, the folder out of reach")
