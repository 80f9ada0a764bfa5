#pragma once
// Keeps a full-screen rectangle of the canvas clear of what a phone's screen does not show
// whole: a cut-out at the top (the camera's notch, the status bar) and the gesture bar at the
// bottom, as ScreenSettings::safeArea gives them. On a page's root it fits the page, and so every
// button and label on it, inside the safe area; with `bleed` on a backdrop inside such a page it
// reaches out to the screen's edges again, so the page's colour still covers the whole screen.
// Its rectangle is expected to be anchored to the whole of its parent.
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine::ui {

class SafeArea final : public Component {
 public:
  bool bleed = false;

  void onEnable() override { apply(); }
  void update() override { apply(); }

  template <typename V>
  void fields(V& v) {
    v("bleed", bleed);
  }

 private:
  void apply();
};

}  // namespace engine::ui
