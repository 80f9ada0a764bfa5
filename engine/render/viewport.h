#pragma once
// The game is portrait 9:16; any other window shape gets black bars around that area, unless the
// screen is set to turn freely, when the game takes the window's own shape.
#include "engine/scene/screen_orientation.h"

namespace engine {

// A rectangle in window pixels, origin bottom-left (GL's viewport and scissor convention).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The largest aspectW:aspectH rectangle centred in a width x height window.
PixelRect letterbox(int width, int height, int aspectW = 9, int aspectH = 16);

// Where the game draws in a width x height window for an orientation: the portrait area (the
// window itself when its shape is one of `portrait`, otherwise the nearest such shape between
// bars), the 16:9 area (landscape), or the whole window (automatic rotation).
PixelRect screenArea(int width, int height, ScreenOrientation orientation, PortraitAspects portrait = {});

}  // namespace engine
