cmake_minimum_required(VERSION 3.25)
# Plants one wrong include of each kind in a small tree and checks that check_layers.cmake names
# every one of them, and that the same tree without them passes. Run with -DCHECK=<check_layers.cmake>
# -DWORK=<an empty scratch folder>.
file(REMOVE_RECURSE ${WORK})
function(plant path text)
  file(WRITE ${WORK}/${path} "${text}\n")
endfunction()

# Allowed: kept in both runs.
plant(engine/scene/engine.h "#pragma once")
plant(engine/math/vec3.h "#pragma once")
plant(engine/ui/canvas.h "#include \"engine/scene/engine.h\"\n#include \"canvas_parts.h\"")
plant(engine/ui/canvas_parts.h "#include \"../math/vec3.h\"")
plant(engine/render/renderer.h "#include \"engine/scene/engine.h\"")
plant(engine/physics/physics.h "#pragma once")
plant(engine/physics/internal/solver.h "#pragma once")
plant(engine/physics/world.cpp "#include \"engine/physics/internal/solver.h\"")
plant(tests/engine/physics/solver_test.cpp "#include \"engine/physics/internal/solver.h\"")
plant(engine/render_layers/canvas_layer.cpp "#include \"engine/ui/canvas.h\"\n#include <engine/render/renderer.h>")
plant(engine/host/jni/jni_host.cpp "#include \"engine/host/host.h\"")
plant(engine/host/host.h "#pragma once")
plant(game/gameplay/role.cpp "#include \"engine/physics/physics.h\"")
plant(app/main.cpp "#include \"game/gameplay/role.h\"\n#include \"engine/render/renderer.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the clean planted tree was refused:\n${out}")
endif()

# Wrong, one of each kind: file, include line, and the reason the check must give.
set(wrong
  "engine/ui/uses_physics.cpp|#include \"engine/physics/physics.h\"|engine/ui must not include engine/physics"
  "engine/ui/uses_render.cpp|#include <engine/render/renderer.h>|engine/ui must not include engine/render"
  "engine/math/uses_ui.h|#include \"engine/ui/canvas.h\"|engine/core must not include engine/ui"
  "engine/scene/climbs_out.cpp|#include \"../../game/gameplay/role.h\"|the engine must not include game/"
  "engine/render/uses_app.cpp|#include \"app/main.h\"|the engine must not include app/"
  "engine/ui/relative_sideways.cpp|#include \"../physics/physics.h\"|engine/ui must not include engine/physics"
  "engine/render_layers/uses_physics.cpp|#include \"engine/physics/physics.h\"|engine/render_layers must not include engine/physics"
  "engine/host/jni/uses_net.cpp|#include \"engine/net/download.h\"|engine/host/jni must not include engine/net"
  "game/ui/uses_internal.cpp|#include \"engine/physics/internal/solver.h\"|internal to engine/physics"
  "tests/engine/render/peeks.cpp|#include \"engine/physics/internal/solver.h\"|internal to engine/physics"
  "tests/engine/ui/sideways_test.cpp|#include \"engine/render/renderer.h\"|engine/ui must not include engine/render"
  "game/core/uses_app.cpp|#include \"app/main.h\"|game/ must not include app/"
  "engine/scene/out_of_tree.cpp|#include \"../../../outside.h\"|leaves the source tree"
  "game/ui/reads_the_flow.cpp|#include \"game/gameplay/role.h\"|game/gameplay and game/ui include each other"
  "game/gameplay/drives_pages.cpp|#include \"game/ui/page.h\"|game/gameplay and game/ui include each other")
foreach(w IN LISTS wrong)
  string(REPLACE "|" ";" parts "${w}")
  list(GET parts 0 path)
  list(GET parts 1 line)
  plant(${path} "${line}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the planted wrong includes passed the check")
endif()
set(missed "")
foreach(w IN LISTS wrong)
  string(REPLACE "|" ";" parts "${w}")
  list(GET parts 0 path)
  list(GET parts 2 reason)
  string(FIND "${out}" "${path}: " at)
  string(FIND "${out}" "(${reason})" why)
  if(reason MATCHES "include each other")
    string(FIND "${out}" "${reason}" why)
  endif()
  if(at EQUAL -1 OR why EQUAL -1)
    string(APPEND missed "  ${path} (${reason})\n")
  endif()
endforeach()
# Nothing allowed may be named.
foreach(allowed engine/ui/canvas.h engine/ui/canvas_parts.h engine/physics/world.cpp tests/engine/physics/solver_test.cpp
        engine/render_layers/canvas_layer.cpp engine/host/jni/jni_host.cpp game/gameplay/role.cpp app/main.cpp)
  string(FIND "${out}" "${allowed}: " at)
  if(NOT at EQUAL -1)
    string(APPEND missed "  ${allowed} was refused but is allowed\n")
  endif()
endforeach()
if(missed)
  message(FATAL_ERROR "the check missed:\n${missed}\nit said:\n${out}")
endif()
