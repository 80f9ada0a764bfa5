#include "engine/ui/image.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Image::setNativeSize() {
  const std::shared_ptr<Sprite>& s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  Vec2 mid = (rt->anchorMin() + rt->anchorMax()) / 2;
  // Equal anchors span none of the parent, so sizeDelta alone becomes the size: anchors 0 and 1
  // both become 0.5.
  rt->setAnchors(mid, mid);
  rt->setSizeDelta({s->rect().width, s->rect().height});
}

}  // namespace engine::ui
