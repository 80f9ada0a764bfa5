#!/bin/sh
# Pictures of the level page, a level and the result panel at 3:4, 9:16 and 9:21, each with its
# device's cut-out and gesture bar: docs/screenshots/DEVICE_{page,level,result}.png.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
game=${KNOCKABOUT:-$here/../../build/release/knockabout}
cd "$here"
for device in tablet-3x4 phone-9x16 phone-9x21; do
  "$game" --headless --scenario phone_screens.scn --device "$device" >/dev/null
  for screen in page level result; do mv "phone_screen_$screen.png" "${device}_$screen.png"; done
done
