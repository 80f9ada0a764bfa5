# Bullet, built here from Debian's source package of the version the engine's solver passes were
# written against, with the project's own float flags: the same code and the same floats on every
# architecture and compiler (Debian's arm64 library is built with fused multiply-adds, its x86-64
# one is not). scripts/setup fetches the package into KA_BULLET_SOURCE; nothing else of Bullet is
# linked.
set(KA_BULLET_VERSION "3.24")
set(KA_BULLET_DEBIAN_VERSION "3.24+dfsg-2")
set(ka_bullet_orig "bullet_3.24+dfsg.orig.tar.xz")
set(ka_bullet_orig_sha256 "43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7")
set(ka_bullet_dsc "bullet_${KA_BULLET_DEBIAN_VERSION}.dsc")
set(ka_bullet_dsc_sha256 "ce142e57647b58d72a976d5dd1612da8e305fe7374a356db474c21af271498c3")

include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
ka_debian_source_folder(ka_bullet_default KA_BULLET_SOURCE bullet ${KA_BULLET_DEBIAN_VERSION})
set(KA_BULLET_SOURCE "${ka_bullet_default}" CACHE PATH
    "Folder holding Debian's source package of Bullet (scripts/setup fetches it)")
ka_check_debian_source("Bullet ${KA_BULLET_DEBIAN_VERSION}" "${KA_BULLET_SOURCE}" scripts/setup
  ${ka_bullet_dsc} ${ka_bullet_dsc_sha256} ${ka_bullet_orig} ${ka_bullet_orig_sha256})

# Unpacked into the build tree from the checked tarball, once per checksum and patch. Debian's
# patches touch only Bullet's own build files and extras, none of the three libraries' sources.
#
# Our one patch: the game's float policy in Bullet too. btScalar.h's btTan, btAcos, btAsin,
# btAtan and btAtan2 call the engine's portable functions (engine/math/portable_math.h) instead
# of libm's tanf, acosf, asinf, atanf and atan2f, which differ between x86-64 and arm64. Five
# calls and one include; every replaced text must be found, or the configure step stops.
set(ka_bullet_patch 1)
set(ka_bullet_unpacked "${CMAKE_BINARY_DIR}/bullet-src")
set(ka_bullet_stamp "${ka_bullet_unpacked}/.unpacked-${ka_bullet_orig_sha256}-patch${ka_bullet_patch}")
if(NOT EXISTS "${ka_bullet_stamp}")
  file(REMOVE_RECURSE "${ka_bullet_unpacked}")
  file(ARCHIVE_EXTRACT INPUT "${KA_BULLET_SOURCE}/${ka_bullet_orig}" DESTINATION "${ka_bullet_unpacked}"
       PATTERNS "bullet3-${KA_BULLET_VERSION}/VERSION" "bullet3-${KA_BULLET_VERSION}/src/LinearMath"
                "bullet3-${KA_BULLET_VERSION}/src/BulletCollision" "bullet3-${KA_BULLET_VERSION}/src/BulletDynamics"
                "bullet3-${KA_BULLET_VERSION}/src/btBullet*.h")
  set(scalar "${ka_bullet_unpacked}/bullet3-${KA_BULLET_VERSION}/src/LinearMath/btScalar.h")
  file(READ "${scalar}" text)
  foreach(pair
      "#include <math.h>\n|#include <math.h>\n#include \"engine/math/portable_math.h\"\n"
      "return tanf(x)|return engine::portableTan(x)"
      "return acosf(x)|return engine::portableAcos(x)"
      "return asinf(x)|return engine::portableAsin(x)"
      "return atanf(x)|return engine::portableAtan(x)"
      "return atan2f(x, y)|return engine::portableAtan2(x, y)")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "Bullet: cannot apply the float policy to ${scalar}: '${from}' is not in it")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
  endforeach()
  file(WRITE "${scalar}" "${text}")
  file(TOUCH "${ka_bullet_stamp}")
endif()
set(ka_bullet_root "${ka_bullet_unpacked}/bullet3-${KA_BULLET_VERSION}")
file(STRINGS "${ka_bullet_root}/VERSION" ka_bullet_found_version LIMIT_COUNT 1)
if(NOT ka_bullet_found_version STREQUAL KA_BULLET_VERSION)
  message(FATAL_ERROR "Bullet: the source in ${ka_bullet_root} is version '${ka_bullet_found_version}', expected ${KA_BULLET_VERSION}")
endif()

# The three libraries the engine uses, each from every source file of its folder (as Bullet's own
# lists have them), without warnings: the code is Bullet's, not ours to mend.
function(ka_bullet_library name)
  file(GLOB_RECURSE srcs "${ka_bullet_root}/src/${name}/*.cpp")
  add_library(bullet_${name} STATIC ${srcs})
  target_include_directories(bullet_${name} SYSTEM PUBLIC "${ka_bullet_root}/src")
  # btScalar.h includes the engine's portable functions (header-only: nothing of the engine links).
  target_include_directories(bullet_${name} PUBLIC "${KA_ROOT}")
  target_compile_options(bullet_${name} PRIVATE -w)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(bullet_${name} PUBLIC bullet_${dep})
  endforeach()
endfunction()
ka_bullet_library(LinearMath)
ka_bullet_library(BulletCollision LinearMath)
ka_bullet_library(BulletDynamics BulletCollision)
add_library(ka_bullet INTERFACE)
target_link_libraries(ka_bullet INTERFACE bullet_BulletDynamics)
