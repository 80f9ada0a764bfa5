# PhysicsFS, the content's file layer. Every build links the system's library, except where
# KA_PHYSFS_FROM_SOURCE is set (the armhf preset): there it is built here from Debian's source
# package of the same version, with large-file support (_FILE_OFFSET_BITS=64). Debian's armhf
# library is built without it, so its readdir and stat are the 32-bit calls, which fail with
# EOVERFLOW on any file whose inode number does not fit 32 bits (XFS, btrfs and overlay roots
# hand those out): the content's folders then list empty and its files do not stat.
# scripts/test-32bit fetches the package into KA_PHYSFS_SOURCE.
option(KA_PHYSFS_FROM_SOURCE "Build PhysicsFS from Debian's source package, with large-file support" OFF)
add_library(ka_physfs INTERFACE)
if(NOT KA_PHYSFS_FROM_SOURCE)
  pkg_check_modules(PHYSFS REQUIRED IMPORTED_TARGET physfs)
  target_link_libraries(ka_physfs INTERFACE PkgConfig::PHYSFS)
  return()
endif()

set(KA_PHYSFS_VERSION "3.0.2")
set(KA_PHYSFS_DEBIAN_VERSION "3.0.2-6")
set(ka_physfs_orig "libphysfs_${KA_PHYSFS_VERSION}.orig.tar.bz2")
set(ka_physfs_orig_sha256 "304df76206d633df5360e738b138c94e82ccf086e50ba84f456d3f8432f9f863")
set(ka_physfs_dsc "libphysfs_${KA_PHYSFS_DEBIAN_VERSION}.dsc")
set(ka_physfs_dsc_sha256 "9b760a79625a394fd6fe7b64d0ad498bcdc7f19092d93057e02efadcc6f717a3")

include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
ka_debian_source_folder(ka_physfs_default KA_PHYSFS_SOURCE libphysfs ${KA_PHYSFS_DEBIAN_VERSION})
set(KA_PHYSFS_SOURCE "${ka_physfs_default}" CACHE PATH
    "Folder holding Debian's source package of PhysicsFS (scripts/test-32bit fetches it)")
ka_check_debian_source("PhysicsFS ${KA_PHYSFS_DEBIAN_VERSION}" "${KA_PHYSFS_SOURCE}" scripts/test-32bit
  ${ka_physfs_dsc} ${ka_physfs_dsc_sha256} ${ka_physfs_orig} ${ka_physfs_orig_sha256})

# Unpacked into the build tree from the checked tarball, once per checksum. Debian's package
# carries no patches to the library's sources.
set(ka_physfs_unpacked "${CMAKE_BINARY_DIR}/physfs-src")
set(ka_physfs_stamp "${ka_physfs_unpacked}/.unpacked-${ka_physfs_orig_sha256}")
if(NOT EXISTS "${ka_physfs_stamp}")
  file(REMOVE_RECURSE "${ka_physfs_unpacked}")
  file(ARCHIVE_EXTRACT INPUT "${KA_PHYSFS_SOURCE}/${ka_physfs_orig}" DESTINATION "${ka_physfs_unpacked}"
       PATTERNS "physfs-${KA_PHYSFS_VERSION}/src")
  file(TOUCH "${ka_physfs_stamp}")
endif()
set(ka_physfs_src "${ka_physfs_unpacked}/physfs-${KA_PHYSFS_VERSION}/src")
# Every C file, as its own build lists them; the platform files not for Linux compile to nothing.
file(GLOB ka_physfs_srcs "${ka_physfs_src}/*.c")
add_library(ka_physfs_built STATIC ${ka_physfs_srcs})
set_target_properties(ka_physfs_built PROPERTIES POSITION_INDEPENDENT_CODE ON C_STANDARD 99)
target_compile_definitions(ka_physfs_built PRIVATE _FILE_OFFSET_BITS=64 PHYSFS_STATIC)
# Not ours to mend: no warnings from its code.
target_compile_options(ka_physfs_built PRIVATE -w)
target_include_directories(ka_physfs_built SYSTEM PUBLIC "${ka_physfs_src}")
target_link_libraries(ka_physfs_built PUBLIC Threads::Threads)
target_link_libraries(ka_physfs INTERFACE ka_physfs_built)
