#pragma once
// Logs the four corners of its rectangle once, in world space (screen pixels on the screen
// canvas), bottom-left, top-left, top-right, bottom-right. A layout probe and nothing more.
#include "engine/scene/engine.h"

namespace game {

class NewBehaviourScript : public engine::Component {
 public:
  void start() override;
  void update() override {}

  template <typename V>
  void fields(V&) {}
};

}  // namespace game
