#pragma once
// The level selection page: group buttons of twenty levels each.
#include "engine/scene/engine.h"

namespace game {

class LevelPage_ZAP : public engine::Component {
 public:
  // Builds the group buttons for levelCount levels.
  void Init(int levelCount);

  int levelCount = 0;

  template <typename V>
  void fields(V& v) {
    v("levelCount", levelCount);
  }
};

}  // namespace game
