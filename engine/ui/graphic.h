#pragma once
// Base of everything the canvas draws: a colour, and whether it takes touches.
#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
 public:
  Color color;
  // Touches that land on it stop here (and go to the button it belongs to, if any).
  bool raycastTarget = true;

  // The colour to draw: `color` times the tint a button's transition puts on it.
  Color displayColor() const { return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a}; }
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }

  RectTransform* rectTransform() const;

  template <typename V>
  void fields(V& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
  }

 private:
  Color tint_;
};

}  // namespace engine::ui
