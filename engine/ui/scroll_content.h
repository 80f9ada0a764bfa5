#pragma once
// The content of a scrolling list: lays out the children it holds in a column (or a row), in
// sibling order, and sizes itself to hold them. Children are centred across the list and keep
// their own sizes (sizeDelta); their anchors and anchored positions belong to the layout.
// Inactive children and children being destroyed take no place. Scrolling moves the content
// itself (its anchored position); nothing here drags it.
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine::ui {

class RectTransform;

enum class LayoutAxis { Vertical, Horizontal };

class ScrollContent final : public Component {
 public:
  LayoutAxis axis = LayoutAxis::Vertical;
  float spacing = 0;
  // Space before the first child (top or left) and after the last (bottom or right).
  float paddingStart = 0;
  float paddingEnd = 0;
  // Resize the content along the axis to hold every child.
  bool fitContent = true;

  // Called by the content's own rect transform while it syncs.
  void fit(RectTransform& self);
  // Places one child; called by the child's rect transform while it syncs.
  void arrange(RectTransform& child);
  // Length along the axis that the children take, padding included.
  float contentLength() const;

  template <typename V>
  void fields(V& v) {
    v("axis", axis);
    v("spacing", spacing);
    v("paddingStart", paddingStart);
    v("paddingEnd", paddingEnd);
    v("fitContent", fitContent);
  }

 private:
  // The length of one child along the axis, if it takes a place at all.
  bool extent(const Transform& child, float& length) const;
};

}  // namespace engine::ui

namespace engine {

template <>
struct EnumNames<ui::LayoutAxis> {
  static constexpr std::pair<ui::LayoutAxis, const char*> entries[] = {{ui::LayoutAxis::Vertical, "Vertical"},
                                                                         {ui::LayoutAxis::Horizontal, "Horizontal"}};
};

}  // namespace engine
