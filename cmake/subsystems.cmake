# Helpers that turn the folder layout into targets. Sources are globbed per folder, so a new
# file in a subsystem needs no edit here.

set(KA_ROOT ${CMAKE_SOURCE_DIR})

function(ka_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# ka_engine_library(NAME DIRS d... DEPS other-engine-libs... LIBS external... EXCLUDE regex...)
function(ka_engine_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;LIBS;EXCLUDE" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${name})
  endif()
  set(dirs)
  foreach(d IN LISTS A_DIRS)
    list(APPEND dirs ${KA_ROOT}/engine/${d})
  endforeach()
  ka_glob(srcs ${dirs})
  foreach(pattern IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  set(target engine_${name})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${KA_ROOT})
    foreach(dep IN LISTS A_DEPS)
      target_link_libraries(${target} PUBLIC engine_${dep})
    endforeach()
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${KA_ROOT})
    foreach(dep IN LISTS A_DEPS)
      target_link_libraries(${target} INTERFACE engine_${dep})
    endforeach()
    target_link_libraries(${target} INTERFACE ${A_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KA_ENGINE_LIBS ${target})
endfunction()

function(ka_game_library)
  ka_glob(srcs ${KA_ROOT}/game)
  get_property(libs GLOBAL PROPERTY KA_ENGINE_LIBS)
  if(srcs)
    add_library(game STATIC ${srcs})
    target_include_directories(game PUBLIC ${KA_ROOT})
    target_link_libraries(game PUBLIC ${libs})
  else()
    add_library(game INTERFACE)
    target_include_directories(game INTERFACE ${KA_ROOT})
    target_link_libraries(game INTERFACE ${libs})
  endif()
endfunction()

function(ka_app)
  ka_glob(srcs ${KA_ROOT}/app)
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(srcs)
    add_library(app_lib STATIC ${srcs})
    set(vis PUBLIC)
  else()
    add_library(app_lib INTERFACE)
    set(vis INTERFACE)
  endif()
  target_include_directories(app_lib ${vis} ${KA_ROOT})
  target_link_libraries(app_lib ${vis} game)
  # The content beside the program, as an install lays it out: the program finds it there at run
  # time (app/beside_executable.h), nothing of this machine's folders is compiled in.
  file(CREATE_LINK ${KA_ROOT}/content ${CMAKE_BINARY_DIR}/content SYMBOLIC)
  # A session record names the build that made it: the commit at build time, written into a
  # generated header by every build (the file changes only when the commit does).
  set(ka_version_header ${CMAKE_BINARY_DIR}/generated/game_version.h)
  add_custom_target(ka_game_version
    COMMAND ${CMAKE_COMMAND} -DROOT=${KA_ROOT} -DOUT=${ka_version_header} -P ${KA_ROOT}/cmake/write_version.cmake
    BYPRODUCTS ${ka_version_header}
    COMMENT "" VERBATIM)
  add_dependencies(app_lib ka_game_version)
  target_include_directories(app_lib PRIVATE ${CMAKE_BINARY_DIR}/generated)
  add_executable(knockabout ${KA_ROOT}/app/main.cpp)
  target_link_libraries(knockabout PRIVATE app_lib)

  # The content folder packed into one archive, the form a shipped build reads its content in.
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${KA_ROOT}/content/*)
  set(archive ${CMAKE_BINARY_DIR}/content.zip)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -DCONTENT=${KA_ROOT}/content -DARCHIVE=${archive} -P ${KA_ROOT}/cmake/pack_content.cmake
    DEPENDS ${content_files} ${KA_ROOT}/cmake/pack_content.cmake
    COMMENT "Packing the content into content.zip")
  add_custom_target(content_archive ALL DEPENDS ${archive})
endfunction()

# One test executable per folder under tests/engine, one for tests/game, one for tests/app.
function(ka_tests)
  include(GoogleTest)
  file(GLOB engine_dirs LIST_DIRECTORIES true ${KA_ROOT}/tests/engine/*)
  set(dirs)
  foreach(d IN LISTS engine_dirs)
    if(IS_DIRECTORY ${d})
      list(APPEND dirs ${d})
    endif()
  endforeach()
  list(APPEND dirs ${KA_ROOT}/tests/game ${KA_ROOT}/tests/app)
  foreach(d IN LISTS dirs)
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    get_filename_component(leaf ${d} NAME)
    get_filename_component(parent ${d} DIRECTORY)
    get_filename_component(parent ${parent} NAME)
    if(parent STREQUAL "engine")
      set(target test_engine_${leaf})
    else()
      set(target test_${leaf})
    endif()
    # An engine test links only the subsystem it tests (the ground floor's folders are in core),
    # so a subsystem builds and tests without the game or the app.
    set(under_test app_lib)
    if(parent STREQUAL "engine")
      if(TARGET engine_${leaf})
        set(under_test engine_${leaf})
      else()
        set(under_test engine_core)
      endif()
    endif()
    add_executable(${target} ${srcs})
    target_include_directories(${target} PRIVATE ${KA_ROOT})
    target_link_libraries(${target} PRIVATE ${under_test} GTest::gtest GTest::gtest_main GTest::gmock)
    # Tests read the shipped content, as a folder or as the packed archive.
    target_compile_definitions(${target} PRIVATE KA_TEST_DATA="${KA_ROOT}/tests/data" KA_CONTENT_DIR="${KA_ROOT}/content"
                                                 KA_CONTENT_ARCHIVE="${CMAKE_BINARY_DIR}/content.zip")
    add_dependencies(${target} content_archive)
    target_sources(${target} PRIVATE ${KA_ROOT}/tests/support/test_environment.cpp)
    if(target MATCHES "render|app")
      target_sources(${target} PRIVATE ${KA_ROOT}/tests/support/no_leak_check.cpp)
    endif()
    if(target STREQUAL "test_app")
      # The command-line tests run the game program itself.
      add_dependencies(${target} knockabout)
      target_compile_definitions(${target} PRIVATE KA_GAME_EXE="$<TARGET_FILE:knockabout>")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endforeach()

  # No frame of play allocates, counted by the benchmarks' counter of every allocation, which
  # stands in front of the C library's malloc (not under the sanitizers: they own malloc).
  if(NOT KA_SANITIZE)
    add_executable(test_play_allocations ${KA_ROOT}/tests/allocations/play_allocations_test.cpp
                   ${KA_ROOT}/bench/alloc_counter.cpp ${KA_ROOT}/tests/support/test_environment.cpp)
    target_include_directories(test_play_allocations PRIVATE ${KA_ROOT})
    target_link_libraries(test_play_allocations PRIVATE app_lib GTest::gtest GTest::gtest_main)
    target_compile_definitions(test_play_allocations PRIVATE KA_CONTENT_DIR="${KA_ROOT}/content")
    gtest_discover_tests(test_play_allocations DISCOVERY_TIMEOUT 60)
  endif()

  # The layers (cmake/check_layers.cmake has the table of floors).
  add_test(NAME layers.includes_point_one_way
    COMMAND ${CMAKE_COMMAND} -DROOT=${KA_ROOT} -P ${KA_ROOT}/cmake/check_layers.cmake)
  # ... and the check itself names every kind of wrong include planted in a small tree.
  add_test(NAME layers.check_names_each_planted_wrong_include
    COMMAND ${CMAKE_COMMAND} -DCHECK=${KA_ROOT}/cmake/check_layers.cmake
            -DWORK=${CMAKE_BINARY_DIR}/layers_planted -P ${KA_ROOT}/cmake/check_layers_planted.cmake)

  # A field type the printer cannot print fails the build, not the bug report (fields.h).
  add_test(NAME fields.printer_refuses_an_unknown_type_at_compile_time
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${KA_ROOT}
            ${KA_ROOT}/tests/compile_fail/field_printer_unknown_type.cpp)
  set_tests_properties(fields.printer_refuses_an_unknown_type_at_compile_time PROPERTIES
    PASS_REGULAR_EXPRESSION "FieldPrinter cannot print this field type")

  # Scenario files with their expected output: tests/scenarios/NAME.scn and NAME.expected.
  file(GLOB scenarios CONFIGURE_DEPENDS ${KA_ROOT}/tests/scenarios/*.scn)
  foreach(s IN LISTS scenarios)
    get_filename_component(n ${s} NAME_WE)
    add_test(NAME scenario.${n}
      COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:knockabout> -DSCENARIO=${s}
              -P ${KA_ROOT}/cmake/run_scenario.cmake)
    set_tests_properties(scenario.${n} PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen")
  endforeach()

  add_test(NAME archive.autoplay_with_the_folder_out_of_reach
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:knockabout> -DSCENARIO=${KA_ROOT}/tests/data/autoplay_every_level.scn
            -DCONTENT=${KA_ROOT}/content -DARCHIVE=${CMAKE_BINARY_DIR}/content.zip
            -DKA_LEVELS_DIR=${KA_ROOT}/content/prefabs/levels
            -P ${KA_ROOT}/cmake/run_archive_autoplay.cmake)
  set_tests_properties(archive.autoplay_with_the_folder_out_of_reach PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen" SKIP_REGULAR_EXPRESSION "SKIP:")

  add_test(NAME install.draws_with_this_machines_fonts_and_the_source_folder_hidden
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:knockabout> -DSCENARIO=${KA_ROOT}/tests/data/draw_boot_screen.scn
            -DCONTENT=${KA_ROOT}/content -DWORK=${CMAKE_BINARY_DIR}/hidden_folders
            -P ${KA_ROOT}/cmake/run_hidden_folders.cmake)
  set_tests_properties(install.draws_with_this_machines_fonts_and_the_source_folder_hidden PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen" SKIP_REGULAR_EXPRESSION "SKIP:")
  if(KA_SANITIZE)
    # The picture is read back through Mesa's llvmpipe, which keeps the same few hundred bytes
    # from its unloaded JIT modules as in the GL tests (tests/support/no_leak_check.cpp).
    set_property(TEST install.draws_with_this_machines_fonts_and_the_source_folder_hidden APPEND PROPERTY
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()

  add_test(NAME solver.autoplay_the_same_under_bullets_solver
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:knockabout> -DSCENARIO=${KA_ROOT}/tests/data/autoplay_every_level.scn
            -DKA_LEVELS_DIR=${KA_ROOT}/content/prefabs/levels -P ${KA_ROOT}/cmake/run_solver_autoplay.cmake)
  set_tests_properties(solver.autoplay_the_same_under_bullets_solver PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen")
endfunction()

function(ka_bench)
  ka_glob(srcs ${KA_ROOT}/bench)
  if(srcs)
    add_executable(knockabout_bench ${srcs})
    target_include_directories(knockabout_bench PRIVATE ${KA_ROOT})
    target_link_libraries(knockabout_bench PRIVATE app_lib benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(knockabout_bench PRIVATE KA_CONTENT_DIR="${KA_ROOT}/content"
                                                        KA_CONTENT_ARCHIVE="${CMAKE_BINARY_DIR}/content.zip")
  endif()
endfunction()
