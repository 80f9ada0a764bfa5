#pragma once
// The game is portrait 9:16; any other window shape gets black bars around that area.

namespace engine {

// A rectangle in window pixels, origin bottom-left (GL's viewport and scissor convention).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The largest aspectW:aspectH rectangle centred in a width x height window.
PixelRect letterbox(int width, int height, int aspectW = 9, int aspectH = 16);

}  // namespace engine
