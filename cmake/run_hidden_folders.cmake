# Plays the boot scene and draws it with this machine's fonts (/usr/share/fonts) and the source's
# content folder out of reach (empty folders laid over them in a private mount namespace): the
# program must find its content beside itself (the build's content.zip) and draw with the
# content's own fonts.
#   cmake -DEXE=knockabout -DSCENARIO=FILE -DCONTENT=DIR -DWORK=DIR -P run_hidden_folders.cmake
execute_process(COMMAND unshare -rm true RESULT_VARIABLE can_hide)
if(NOT can_hide EQUAL 0)
  message("SKIP: no private mount namespace here to hide folders in")
  return()
endif()
file(MAKE_DIRECTORY ${WORK})
file(REMOVE ${WORK}/hidden.png)
execute_process(
  COMMAND unshare -rm sh -c "mount -t tmpfs none /usr/share/fonts && mount -t tmpfs none \"$0\" && cd \"$1\" && exec \"$2\" --headless --scenario \"$3\""
          ${CONTENT} ${WORK} ${EXE} ${SCENARIO}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/hidden.png)
  message(FATAL_ERROR "with the folders hidden the game did not draw (exit ${rc}):\n${out}\n${err}")
endif()
message("drawn with /usr/share/fonts and ${CONTENT} hidden")
