#include "app/cutout_overlay.h"

#include <cmath>

#include "engine/scene/engine.h"
#include "engine/scene/screen_orientation.h"

namespace app {

void CutoutOverlay::gather(engine::Engine& e, engine::RenderList& list, engine::Renderer&) {
  const engine::SafeAreaInsets& insets = e.statics<engine::ScreenSettings>().safeArea;
  float w = static_cast<float>(e.input().screenWidth), h = static_cast<float>(e.input().screenHeight);
  float top = std::round(insets.top * h), bottom = std::round(insets.bottom * h);
  if (top > 0) {
    list.drawRect({0, h - top, w, top}, {0, 0, 0, 1});
    // The camera in its cut-out, and the status bar's clock and battery as grey marks.
    float lens = std::round(top * 0.45f);
    list.drawRect({std::round((w - lens) / 2), h - top + std::round((top - lens) / 2), lens, lens},
                  {0.12f, 0.12f, 0.16f, 1});
    float mark = std::round(top * 0.28f);
    list.drawRect({std::round(w * 0.05f), h - top / 2 - mark / 2, mark * 2.5f, mark}, {0.55f, 0.55f, 0.6f, 1});
    list.drawRect({std::round(w * 0.95f) - mark * 2, h - top / 2 - mark / 2, mark * 2, mark}, {0.55f, 0.55f, 0.6f, 1});
  }
  if (bottom > 0) {
    float barWidth = std::round(w * 0.35f), barHeight = std::max(3.0f, std::round(bottom * 0.22f));
    list.drawRect({std::round((w - barWidth) / 2), std::round((bottom - barHeight) / 2), barWidth, barHeight},
                  {0.95f, 0.95f, 0.95f, 0.9f});
  }
}

}  // namespace app
