# The JNI host: the engine's host on a phone, built and proven here against a JDK's VM. Its Java
# classes (the engine's player and callback classes, the game's host activity class) are
# compiled with javac at build time into one class folder, build/.../java/classes.
option(KA_JNI "Build the JNI host, its Java classes and its JVM tests where a JDK is found" ON)
set(KA_HAS_JNI OFF)
if(KA_JNI)
  find_package(Java 11 COMPONENTS Development)
  find_package(JNI COMPONENTS JVM)
  if(Java_JAVAC_EXECUTABLE AND JNI_FOUND)
    set(KA_HAS_JNI ON)
  else()
    message(WARNING "No JDK found (scripts/setup installs default-jdk-headless): the JNI host and its tests are left out")
  endif()
endif()

set(KA_JAVA_CLASSES ${CMAKE_BINARY_DIR}/java/classes)
set(KA_JAVA_TEST_CLASSES ${CMAKE_BINARY_DIR}/java/test-classes)

# ka_javac(TARGET out-dir CLASSPATH cp SOURCES files...)
function(ka_javac target out)
  cmake_parse_arguments(A "" "CLASSPATH" "SOURCES;DEPENDS" ${ARGN})
  set(stamp ${out}.stamp)
  set(cp)
  if(A_CLASSPATH)
    set(cp -cp ${A_CLASSPATH})
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    # Java 8 bytecode: what every Android toolchain takes.
    COMMAND ${Java_JAVAC_EXECUTABLE} --release 8 -Xlint:all -Xlint:-options -Werror -encoding UTF-8 ${cp} -d ${out} ${A_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${A_SOURCES} ${A_DEPENDS}
    COMMENT "javac ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()

function(ka_jni)
  if(NOT KA_HAS_JNI)
    return()
  endif()
  file(GLOB_RECURSE java_srcs CONFIGURE_DEPENDS ${KA_ROOT}/engine/host/jni/java/*.java ${KA_ROOT}/android/java/*.java)
  ka_javac(java_classes ${KA_JAVA_CLASSES} SOURCES ${java_srcs})

  file(GLOB jni_srcs CONFIGURE_DEPENDS ${KA_ROOT}/engine/host/jni/*.cpp)
  add_library(engine_host_jni STATIC ${jni_srcs})
  target_include_directories(engine_host_jni PUBLIC ${KA_ROOT} ${JNI_INCLUDE_DIRS})
  target_link_libraries(engine_host_jni PUBLIC engine_host ${CMAKE_DL_LIBS})
  # libjvm is opened at run time, found where the program runs (engine/host/jni/java_vm.cpp), so
  # the game starts without a JVM unless it is asked for one.

  target_link_libraries(app_lib PUBLIC engine_host_jni)
  target_compile_definitions(app_lib PUBLIC KA_HAS_JNI KA_JAVA_CLASSES="${KA_JAVA_CLASSES}")
  add_dependencies(knockabout java_classes)

  # The phone's entry, but for SDL_main itself (android/native/sdl_main.cpp needs SDL's Android
  # functions): compiled here so that the desktop build keeps it building.
  add_library(phone_entry OBJECT ${KA_ROOT}/android/native/phone_entry.cpp)
  target_link_libraries(phone_entry PRIVATE app_lib)
endfunction()

# The JVM tests: one executable of their own, since a process can create only one VM.
function(ka_jni_tests)
  if(NOT KA_HAS_JNI)
    # CI installs a JDK; a machine without one says so instead of passing in silence.
    add_test(NAME jni.skipped COMMAND ${CMAKE_COMMAND} -E echo "JNI tests skipped: the JNI host was not built (no JDK found at configure time, or KA_JNI off)")
    set_tests_properties(jni.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
    return()
  endif()
  file(GLOB test_java CONFIGURE_DEPENDS ${KA_ROOT}/tests/jni/java/*.java)
  ka_javac(java_test_classes ${KA_JAVA_TEST_CLASSES} CLASSPATH ${KA_JAVA_CLASSES} SOURCES ${test_java}
           DEPENDS ${KA_JAVA_CLASSES}.stamp)
  add_dependencies(java_test_classes java_classes)
  file(GLOB srcs CONFIGURE_DEPENDS ${KA_ROOT}/tests/jni/*.cpp)
  add_executable(test_jni ${srcs} ${KA_ROOT}/tests/support/test_environment.cpp)
  target_include_directories(test_jni PRIVATE ${KA_ROOT})
  target_link_libraries(test_jni PRIVATE app_lib GTest::gtest GTest::gmock)
  target_compile_definitions(test_jni PRIVATE KA_TEST_DATA="${KA_ROOT}/tests/data" KA_CONTENT_DIR="${KA_ROOT}/content"
                             KA_JAVA_TEST_CLASSES="${KA_JAVA_TEST_CLASSES}")
  add_dependencies(test_jni java_classes java_test_classes)
  if(KA_SANITIZE)
    # LeakSanitizer cannot walk a live JVM's threads (it crashes at exit); addresses are still checked.
    gtest_discover_tests(test_jni DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  else()
    gtest_discover_tests(test_jni DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
