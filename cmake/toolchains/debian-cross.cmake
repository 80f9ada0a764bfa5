# Cross-compiling for another Debian architecture with Debian's cross compiler, against a root
# of that architecture made by scripts/make-root. KA_CROSS_ARCH names the architecture (arm64,
# armhf); KA_CROSS_ROOT the root (default: where scripts/make-root puts it). The tests run under
# qemu-user, with the root as the loader's prefix.
if(NOT KA_CROSS_ARCH)
  set(KA_CROSS_ARCH "$ENV{KA_CROSS_ARCH}")
endif()
if(KA_CROSS_ARCH STREQUAL "arm64")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(ka_triple aarch64-linux-gnu)
  set(ka_qemu qemu-aarch64-static)
elseif(KA_CROSS_ARCH STREQUAL "armhf")
  set(CMAKE_SYSTEM_PROCESSOR armv7l)
  set(ka_triple arm-linux-gnueabihf)
  set(ka_qemu qemu-arm-static)
else()
  message(FATAL_ERROR "KA_CROSS_ARCH must be arm64 or armhf, not '${KA_CROSS_ARCH}'")
endif()
# Kept for the configure checks CMake runs in their own projects.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KA_CROSS_ARCH KA_CROSS_ROOT)

if(NOT KA_CROSS_ROOT)
  if(DEFINED ENV{KA_CROSS_ROOT})
    set(KA_CROSS_ROOT "$ENV{KA_CROSS_ROOT}")
  elseif(DEFINED ENV{KA_ROOTS})
    set(KA_CROSS_ROOT "$ENV{KA_ROOTS}/root-${KA_CROSS_ARCH}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(KA_CROSS_ROOT "$ENV{XDG_CACHE_HOME}/knockabout/root-${KA_CROSS_ARCH}")
  else()
    set(KA_CROSS_ROOT "$ENV{HOME}/.cache/knockabout/root-${KA_CROSS_ARCH}")
  endif()
endif()
if(NOT EXISTS "${KA_CROSS_ROOT}/.knockabout-root-done")
  message(FATAL_ERROR "No ${KA_CROSS_ARCH} root at ${KA_CROSS_ROOT}: make one with scripts/make-root ${KA_CROSS_ARCH}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ka_triple}-gcc)
set(CMAKE_CXX_COMPILER ${ka_triple}-g++)
set(CMAKE_SYSROOT "${KA_CROSS_ROOT}")
set(CMAKE_LIBRARY_ARCHITECTURE ${ka_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KA_CROSS_ROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${KA_CROSS_ROOT}/usr/lib/${ka_triple}/pkgconfig:${KA_CROSS_ROOT}/usr/share/pkgconfig")
# The root's JDK for jni.h and libjvm (javac, whose classes are the same everywhere, is the host's).
file(GLOB ka_jdks "${KA_CROSS_ROOT}/usr/lib/jvm/java-*-openjdk-${KA_CROSS_ARCH}")
if(ka_jdks)
  list(GET ka_jdks 0 ka_jdk)
  # Debian's java-1.17.0-openjdk-ARCH is a link to java-17-openjdk-ARCH: the folder itself.
  file(REAL_PATH "${ka_jdk}" ka_jdk)
  set(JAVA_HOME "${ka_jdk}")
  set(JAVA_AWT_LIBRARY NOTFOUND)
endif()
find_program(Java_JAVA_EXECUTABLE java NO_CMAKE_FIND_ROOT_PATH)
find_program(Java_JAVAC_EXECUTABLE javac NO_CMAKE_FIND_ROOT_PATH)
# The root's libraries link through its own links (libfoo.so -> /lib/...), which the linker must
# resolve inside the root.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${KA_CROSS_ROOT}/lib/${ka_triple}:${KA_CROSS_ROOT}/usr/lib/${ka_triple}")
# The tests' programs see the root's JDK by its path on the host (JAVA_HOME), not by its path
# inside the root: qemu-user (7.2) looks a path up under -L for open, but passes statx to the host
# as it stands, and a 32-bit glibc's stat is statx. So on armhf a VM found as
# /usr/lib/jvm/default-java would load, then not find its own lib/modules ("Failed setting boot
# class path"). Set for arm64 too, so that both emulated builds start their VM alike.
# QEMU_LD_PREFIX: the programs a test starts itself (the game, the VM's helpers) run through
# binfmt, whose qemu finds the root's loader and libraries by it.
set(ka_emulator_env -E QEMU_LD_PREFIX=${KA_CROSS_ROOT})
if(ka_jdk)
  list(APPEND ka_emulator_env -E JAVA_HOME=${ka_jdk})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ka_qemu} -L ${KA_CROSS_ROOT} ${ka_emulator_env})
