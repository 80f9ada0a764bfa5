# Packs a content folder into one zip archive, entries named as inside the folder
# ("scenes/Boot.json"): cmake -DCONTENT=DIR -DARCHIVE=FILE -P pack_content.cmake
if(NOT CONTENT OR NOT ARCHIVE)
  message(FATAL_ERROR "usage: cmake -DCONTENT=DIR -DARCHIVE=FILE -P pack_content.cmake")
endif()
file(GLOB entries RELATIVE ${CONTENT} ${CONTENT}/*)
list(SORT entries)
get_filename_component(archive ${ARCHIVE} ABSOLUTE)
file(REMOVE ${archive}.part)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${archive}.part --format=zip -- ${entries}
                WORKING_DIRECTORY ${CONTENT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing ${CONTENT} into ${archive} failed (${rc})")
endif()
file(RENAME ${archive}.part ${archive})
