#include "engine/ui/safe_area.h"

#include "engine/scene/engine.h"
#include "engine/scene/screen_orientation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void SafeArea::apply() {
  RectTransform* rect = object().getComponent<RectTransform>();
  Canvas* canvas = object().getComponentInParent<Canvas>();
  if (!rect || !canvas) return;
  const ScreenSettings& screen = engine().statics<ScreenSettings>();
  float height = canvas->size().y;
  float top = screen.safeArea.top * height, bottom = screen.safeArea.bottom * height;
  float sign = bleed ? -1.0f : 1.0f;
  Vec2 size = rect->sizeDelta(), at = rect->anchoredPosition();
  Vec2 wantSize{size.x, -sign * (top + bottom)}, wantAt{at.x, sign * (bottom - top) / 2};
  if (size.y != wantSize.y) rect->setSizeDelta(wantSize);
  if (at.y != wantAt.y) rect->setAnchoredPosition(wantAt);
}

}  // namespace engine::ui
