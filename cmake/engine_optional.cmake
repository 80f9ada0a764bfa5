# The engine subsystems above the ground floor. Each hangs off core only, but for the layers
# that join the renderer to what it draws.
include(${CMAKE_CURRENT_LIST_DIR}/bullet.cmake)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)

ka_engine_library(audio DEPS core LIBS PkgConfig::OPENAL PkgConfig::VORBISFILE)
ka_engine_library(physics DEPS core LIBS ka_bullet)
ka_engine_library(animation DEPS core)
ka_engine_library(ui DEPS core)
# The JNI host is its own library (cmake/jni.cmake): it needs a JDK's headers.
ka_engine_library(host DEPS core EXCLUDE "/engine/host/jni/")
# Web downloads into textures (decoded by libpng, libjpeg-turbo and libwebp), and the small file
# server the runner and the desktop host start.
ka_engine_library(net DEPS core LIBS PkgConfig::CURL PkgConfig::WEBP PkgConfig::PNG PkgConfig::JPEG Threads::Threads)
ka_engine_library(render DEPS core LIBS PkgConfig::SDL2 PkgConfig::GLES PkgConfig::FREETYPE)
# The renderer's layers for what other subsystems show (the interface canvas, particles): the
# renderer itself knows neither.
ka_engine_library(render_layers DEPS render ui animation)
