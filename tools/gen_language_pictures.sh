#!/bin/sh
# Builds tools/gen_language_pictures.cpp and draws the worded pictures and their Chinese
# replacements into content/sprites (run from anywhere; needs a C++20 compiler and the stb headers
# of Debian's libstb-dev).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
out=${TMPDIR:-/tmp}/gen_language_pictures
c++ -std=c++20 -O2 "$here/tools/gen_language_pictures.cpp" -o "$out"
"$out" "$here/content"
