#pragma once
// The level-complete panel.
#include "engine/scene/engine.h"

namespace game {

class ResultPanel : public engine::Component {
 public:
  template <typename V>
  void fields(V&) {}
};

}  // namespace game
