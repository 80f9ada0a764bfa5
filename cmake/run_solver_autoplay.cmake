# Plays every level under the engine's solver passes and under Bullet's stock solver, and checks
# that the two runs print the same, line for line (the passes give Bullet's numbers to the last
# bit), every level won.
#   cmake -DEXE=knockabout -DSCENARIO=FILE -DKA_LEVELS_DIR=DIR -P run_solver_autoplay.cmake
include(${CMAKE_CURRENT_LIST_DIR}/autoplay_every_level_won.cmake)
set(args --headless --scenario ${SCENARIO})
foreach(solver engine bullet)
  execute_process(COMMAND ${EXE} ${args} --solver ${solver} OUTPUT_VARIABLE out_${solver} ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay with --solver ${solver} failed (${rc}):\n${out_${solver}}\n${err}")
  endif()
endforeach()
if(NOT out_engine STREQUAL out_bullet)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/solver_autoplay.engine "${out_engine}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/solver_autoplay.bullet "${out_bullet}")
  execute_process(COMMAND diff -u ${CMAKE_CURRENT_BINARY_DIR}/solver_autoplay.engine ${CMAKE_CURRENT_BINARY_DIR}/solver_autoplay.bullet
                  OUTPUT_VARIABLE d)
  message(FATAL_ERROR "autoplay under Bullet's solver differs from the engine's passes:\n${d}")
endif()
ka_require_every_level_won("${out_bullet}" "under Bullet's solver")
message("autoplay under both solvers: the same output, ${won_count} levels won")
