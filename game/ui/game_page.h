#pragma once
// The in-level page: the level's title and the number of roles still standing.
#include "engine/scene/engine.h"

namespace game {

class GamePage_ZAP : public engine::Component {
 public:
  void SetEnemyCount(int count);

  int enemyCount = 0;

  template <typename V>
  void fields(V& v) {
    v("enemyCount", enemyCount);
  }
};

}  // namespace game
