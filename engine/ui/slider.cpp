/*
 * Clamps the value to 0..1, with NaN as 0, and uses it as the fill's right anchor.
 */
#include "engine/ui/slider.h"

#include <cmath>

namespace engine::ui {

void Slider::setValue(float v) {
  value_ = std::isnan(v) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, v));
  if (RectTransform* fill = fillRect.get()) {
    fill->setAnchors({0, fill->anchorMin().y}, {value_, fill->anchorMax().y});
  }
}

}  // namespace engine::ui
