#!/bin/sh
# Builds tools/compare_pictures.cpp and compares two folders of screenshots (needs a C++20
# compiler and the stb headers of Debian's libstb-dev):
#   tools/compare_pictures.sh BEFORE_DIR AFTER_DIR
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
out=${TMPDIR:-/tmp}/compare_pictures
c++ -std=c++20 -O2 "$here/tools/compare_pictures.cpp" -o "$out"
"$out" "$@"
