#include "engine/render/viewport.h"

#include <cmath>

namespace engine {

PixelRect letterbox(int width, int height, int aspectW, int aspectH) {
  if (width <= 0 || height <= 0 || aspectW <= 0 || aspectH <= 0) return {};
  // Compare width/height with aspectW/aspectH in integers to avoid rounding flips.
  long long wide = static_cast<long long>(width) * aspectH;
  long long tall = static_cast<long long>(height) * aspectW;
  if (wide > tall) {
    int w = static_cast<int>(std::lround(static_cast<double>(height) * aspectW / aspectH));
    return {(width - w) / 2, 0, w, height};
  }
  int h = static_cast<int>(std::lround(static_cast<double>(width) * aspectH / aspectW));
  return {0, (height - h) / 2, width, h};
}

PixelRect screenArea(int width, int height, ScreenOrientation orientation, PortraitAspects portrait) {
  switch (orientation) {
    case ScreenOrientation::AutoRotation: return width > 0 && height > 0 ? PixelRect{0, 0, width, height} : PixelRect{};
    case ScreenOrientation::LandscapeLeft: return letterbox(width, height, 16, 9);
    case ScreenOrientation::Portrait: break;
  }
  if (width <= 0 || height <= 0) return {};
  // The fixed 9:16 keeps its exact integer letterbox.
  if (portrait.narrowest == 9.0f / 16.0f && portrait.widest == 9.0f / 16.0f) return letterbox(width, height);
  double aspect = static_cast<double>(width) / height;
  if (aspect > portrait.widest) {
    int w = static_cast<int>(std::lround(height * static_cast<double>(portrait.widest)));
    return {(width - w) / 2, 0, w, height};
  }
  if (aspect < portrait.narrowest) {
    int h = static_cast<int>(std::lround(width / static_cast<double>(portrait.narrowest)));
    return {0, (height - h) / 2, width, h};
  }
  return {0, 0, width, height};
}

}  // namespace engine
