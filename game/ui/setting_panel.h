#pragma once
// The settings panel: sound and music switches, back, close and skip.
#include "engine/scene/engine.h"

namespace game {

class SettingPanel : public engine::Component {
 public:
  template <typename V>
  void fields(V&) {}
};

}  // namespace game
