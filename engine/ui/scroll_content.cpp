/*
 * Places children along one axis by walking them in sibling order and adding up lengths, spacing
 * and padding. A rect transform calls in here during its sync: fit for the content's own length,
 * arrange for one child at a time. Both change the rectangle without its public setters, which
 * would start another sync from inside the running one.
 */
#include "engine/ui/scroll_content.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

bool ScrollContent::extent(const Transform& child, float& length) const {
  const SceneObject& o = child.object();
  if (!o.activeSelf() || o.destroyPending()) return false;
  const RectTransform* rt = o.getComponent<RectTransform>();
  if (!rt) return false;
  length = axis == LayoutAxis::Vertical ? rt->sizeDelta().y : rt->sizeDelta().x;
  return true;
}

float ScrollContent::contentLength() const {
  float total = paddingStart + paddingEnd;
  int placed = 0;
  for (const Transform* c : transform().children()) {
    float len = 0;
    if (!extent(*c, len)) continue;
    // Spacing goes before each placed child except the first: paddings of 10, two children of 100
    // and spacing 5 make 225.
    total += len + (placed++ > 0 ? spacing : 0);
  }
  return total;
}

void ScrollContent::fit(RectTransform& self) {
  if (!fitContent) return;
  // Only a length along the axis that does not stretch with the parent can be fitted.
  float length = contentLength();
  if (axis == LayoutAxis::Vertical) {
    if (self.anchorMin_.y == self.anchorMax_.y) self.sizeDelta_.y = length;
  } else {
    if (self.anchorMin_.x == self.anchorMax_.x) self.sizeDelta_.x = length;
  }
}

void ScrollContent::arrange(RectTransform& child) {
  float offset = paddingStart;
  int placed = 0;
  for (const Transform* c : transform().children()) {
    float len = 0;
    bool takesPlace = extent(*c, len);
    // Added before the match below, so that the child being placed starts after its gap.
    if (takesPlace && placed++ > 0) offset += spacing;
    if (&c->object() == &child.object()) {
      if (!takesPlace) return;
      Vec2 pivot = child.pivot();
      if (axis == LayoutAxis::Vertical) {
        // Anchored to the top centre, with y running down. After a padding of 10, a child of 100
        // and spacing 5 the offset is 115, so a 100 long child with a centred pivot lands at -165.
        child.place({0.5f, 1}, {(pivot.x - 0.5f) * child.sizeDelta().x, -(offset + (1 - pivot.y) * len)});
      } else {
        child.place({0, 0.5f}, {offset + pivot.x * len, (pivot.y - 0.5f) * child.sizeDelta().y});
      }
      return;
    }
    if (takesPlace) offset += len;
  }
}

}  // namespace engine::ui
