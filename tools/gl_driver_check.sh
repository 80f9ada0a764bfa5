#!/bin/sh
# Builds tools/gl_driver_check.c for this machine or for a Debian root's architecture and runs it
# there (under qemu-user for a root), on the Mesa driver named, to see whether that driver draws
# right where the picture tests run:
#   tools/gl_driver_check.sh [native|arm64|armhf] [llvmpipe|softpipe]
# The root is the one scripts/make-root makes. Exits as the check does (1: something drew wrong).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-native}
driver=${2:-llvmpipe}
out=${TMPDIR:-/tmp}/gl_driver_check-$arch-$$
trap 'rm -f "$out"' EXIT
case "$arch" in
  native)
    cc -O2 "$here/tools/gl_driver_check.c" -o "$out" $(pkg-config --cflags --libs sdl2 glesv2) -lm
    GALLIUM_DRIVER=$driver "$out"
    ;;
  arm64|armhf)
    [ "$arch" = arm64 ] && triple=aarch64-linux-gnu qemu=qemu-aarch64-static
    [ "$arch" = armhf ] && triple=arm-linux-gnueabihf qemu=qemu-arm-static
    root=$("$here/scripts/make-root" "$arch" | tail -n 1)
    "$triple-gcc" --sysroot="$root" -O2 "$here/tools/gl_driver_check.c" -o "$out" -I"$root/usr/include/SDL2" \
      -D_REENTRANT -lSDL2 -lGLESv2 -lm -Wl,-rpath-link,"$root/lib/$triple:$root/usr/lib/$triple"
    GALLIUM_DRIVER=$driver "$qemu" -L "$root" "$out"
    ;;
  *)
    echo "gl_driver_check.sh: unknown architecture '$arch' (native, arm64 or armhf)" >&2
    exit 2
    ;;
esac
