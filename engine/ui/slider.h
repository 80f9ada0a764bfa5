#pragma once
// A slider showing a value from 0 to 1, as a fill rectangle that spans that share of its parent
// from the left (a progress bar).
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Slider : public Component {
 public:
  float value() const { return value_; }
  // Clamped to 0..1; the fill follows at once.
  void setValue(float v);

  Ref<RectTransform> fillRect;

  void onFieldsLoaded() override { setValue(value_); }
  void onEnable() override { setValue(value_); }

  template <typename V>
  void fields(V& v) {
    v("value", value_);
    v("fillRect", fillRect);
  }

 private:
  float value_ = 0;
};

}  // namespace engine::ui
