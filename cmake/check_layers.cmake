cmake_minimum_required(VERSION 3.25)
# Fails when an include crosses the layers the wrong way. Run with -DROOT=<source folder>.
#
# The floors, from the ground up:
#   engine core (math scene time log prefs input content): only the core;
#   engine subsystems (audio physics animation ui host net render): the core and themselves,
#     never each other;
#   engine/host/jni: the host and the core;
#   engine/render_layers: what the renderer draws for other subsystems: render, ui, animation
#     and the core;
#   game: the engine and the game, its folders one way (no two include each other);
#   app, bench, fuzz and the other tests: everything.
# A header under a subsystem's internal/ folder belongs to that subsystem: only its own files and
# its own tests (tests/engine/<subsystem>/) include it. Relative includes ("../x.h", "x.h") are
# resolved against the including file's folder first, as the compiler does. engine/content never
# includes the engine (engine/scene/engine.h): the engine hands the store a scene sink.
set(core_folders math scene time log prefs input content)
set(subsystems audio physics animation ui host net render)

# The floor of a source path relative to ROOT ("engine/core", "engine/ui", "game", ...), or "".
function(layer_of path out)
  set(floor "")
  if(path MATCHES "^engine/host/jni/")
    set(floor "engine/host/jni")
  elseif(path MATCHES "^engine/([a-z_]+)/")
    set(folder "${CMAKE_MATCH_1}")
    if(folder IN_LIST core_folders)
      set(floor "engine/core")
    else()
      set(floor "engine/${folder}")
    endif()
  elseif(path MATCHES "^(game|app)/")
    set(floor "${CMAKE_MATCH_1}")
  elseif(path MATCHES "^tests/engine/([a-z_]+)/")
    # A subsystem's tests are linked with that subsystem only: they stand on its floor.
    layer_of("engine/${CMAKE_MATCH_1}/" floor)
  endif()
  set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# May a file on floor `from` include one on floor `to`?
function(may_include from to out)
  set(ok FALSE)
  if(to STREQUAL "" OR from STREQUAL "" OR from STREQUAL to OR from STREQUAL "app")
    set(ok TRUE)
  elseif(from STREQUAL "game")
    if(to MATCHES "^engine/")
      set(ok TRUE)
    endif()
  elseif(from MATCHES "^engine/")
    if(to STREQUAL "engine/core")
      set(ok TRUE)
    elseif(from STREQUAL "engine/host/jni" AND to STREQUAL "engine/host")
      set(ok TRUE)
    elseif(from STREQUAL "engine/render_layers" AND to MATCHES "^engine/(render|ui|animation)$")
      set(ok TRUE)
    endif()
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

set(broken "")
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/engine/*.c
  ${ROOT}/game/*.h ${ROOT}/game/*.cpp
  ${ROOT}/app/*.h ${ROOT}/app/*.cpp
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
  ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp
  ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
foreach(rel IN LISTS files)
  layer_of("${rel}" from)
  get_filename_component(dir "${rel}" DIRECTORY)
  file(STRINGS ${ROOT}/${rel} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" target "${line}")
    # Where the compiler finds it: beside the including file first, then from the source root.
    get_filename_component(beside "${ROOT}/${dir}/${target}" ABSOLUTE)
    if(line MATCHES "\"" AND EXISTS "${beside}")
      file(RELATIVE_PATH resolved ${ROOT} ${beside})
    elseif(target MATCHES "^\\.\\./" OR target MATCHES "/\\.\\./")
      # A relative path to a file that is not there still names a place.
      file(RELATIVE_PATH resolved ${ROOT} ${beside})
    else()
      set(resolved "${target}")
    endif()
    string(STRIP "${line}" shown)
    # The first rule the include breaks, if any.
    set(reason "")
    if(resolved MATCHES "^\\.\\./")
      set(reason "leaves the source tree")
    elseif(from MATCHES "^engine/" AND resolved MATCHES "^(game|app)/")
      set(reason "the engine must not include ${CMAKE_MATCH_1}/")
    elseif(from STREQUAL "game" AND resolved MATCHES "^app/")
      set(reason "game/ must not include app/")
    elseif(resolved MATCHES "^engine/([a-z_]+)/(.*/)?internal/")
      set(owner "${CMAKE_MATCH_1}")
      if(NOT rel MATCHES "^engine/${owner}/" AND NOT rel MATCHES "^tests/engine/${owner}/")
        set(reason "internal to engine/${owner}")
      endif()
    elseif(rel MATCHES "^engine/content/" AND resolved STREQUAL "engine/scene/engine.h")
      set(reason "the content store is handed a scene sink, not the engine")
    elseif(resolved MATCHES "^engine/")
      layer_of("${resolved}" to)
      may_include("${from}" "${to}" ok)
      if(NOT ok)
        set(reason "${from} must not include ${to}")
      endif()
    endif()
    if(reason)
      string(APPEND broken "  ${rel}: ${shown} (${reason})\n")
    endif()
    # The game's folders include each other one way only: remember who includes whom.
    if(rel MATCHES "^game/([a-z_]+)/" )
      set(owner "${CMAKE_MATCH_1}")
      if(resolved MATCHES "^game/([a-z_]+)/" AND NOT CMAKE_MATCH_1 STREQUAL owner)
        set(edge "${owner}>${CMAKE_MATCH_1}")
        if(NOT edge IN_LIST game_edges)
          list(APPEND game_edges "${edge}")
          set(first_${owner}_${CMAKE_MATCH_1} "${rel}: ${shown}")
        endif()
      endif()
    endif()
  endforeach()
endforeach()
foreach(edge IN LISTS game_edges)
  string(REPLACE ">" ";" ends "${edge}")
  list(GET ends 0 a)
  list(GET ends 1 b)
  if("${b}>${a}" IN_LIST game_edges AND a STRLESS b)
    string(APPEND broken "  game/${a} and game/${b} include each other: ${first_${a}_${b}}; ${first_${b}_${a}}\n")
  endif()
endforeach()
if(broken)
  message(FATAL_ERROR "includes against the layers:\n${broken}")
endif()
