# Libraries built here from Debian's source packages (cmake/bullet.cmake, cmake/physfs.cmake)
# find their package the same way and check it the same way.

# The folder a package's files are fetched into: ENV{<envVar>}, else the user's cache folder.
function(ka_debian_source_folder out envVar package debianVersion)
  if(DEFINED ENV{${envVar}})
    set(folder "$ENV{${envVar}}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(folder "$ENV{XDG_CACHE_HOME}/knockabout/${package}-${debianVersion}")
  else()
    set(folder "$ENV{HOME}/.cache/knockabout/${package}-${debianVersion}")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Stops the configure step with one line unless each FILE of the package is in `folder` with its
# sha256: ka_check_debian_source(WHAT FOLDER FETCHER FILE SHA256 [FILE SHA256 ...]). WHAT names the
# package in that line, FETCHER the command that fetches it.
function(ka_check_debian_source what folder fetcher)
  set(rest ${ARGN})
  while(rest)
    list(POP_FRONT rest file expected)
    set(path "${folder}/${file}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${what}: ${path} is missing; ${fetcher} fetches Debian's source package")
    endif()
    file(SHA256 "${path}" actual)
    if(NOT actual STREQUAL expected)
      message(FATAL_ERROR "${what}: ${path} has sha256 ${actual}, expected ${expected}")
    endif()
  endwhile()
endfunction()
