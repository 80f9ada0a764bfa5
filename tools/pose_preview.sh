#!/bin/sh
# Builds tools/pose_preview from a configured build folder (default /work/build-anim style:
# pass the folder as the first argument) and runs it with the remaining arguments.
#   tools/pose_preview.sh BUILD_DIR OUT.png [--time T] [--pose NAME] [--turn H V]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: pose_preview.sh BUILD_DIR OUT.png [options]}
shift
cmake --build "$build" --target engine_render engine_animation engine_core >/dev/null
c++ -std=c++20 -O1 -I"$here" "$here/tools/pose_preview.cpp" -o "$build/pose_preview" \
  "$build/libengine_render.a" "$build/libengine_animation.a" "$build/libengine_core.a" \
  $(pkg-config --libs sdl2 glesv2 egl freetype2) -lfmt
cd "$here" && "$build/pose_preview" "$@"
