#pragma once
// Levels that stage their own opening.
#include "engine/scene/engine.h"
#include "game/gameplay/level_manager.h"

namespace game {

// The flying object arrives, then every role takes its guard pose.
class Level_15 : public LevelManager {
 public:
  engine::Ref<engine::Transform> UFO;

  void awake() override;
  void GameStart() override;
  void ResetAniArg() { SetRolesArg(999); }

  template <typename V>
  void fields(V& v) {
    LevelManager::fields(v);
    v("UFO", UFO);
  }
};

class Level_16 : public LevelManager {
 public:
  void GameStart() override;
  void ResetAniArg() { SetRolesArg(999); }
};

// Two roles slap, the second half a second after the first.
class Level_20 : public LevelManager {
 public:
  void GameStart() override;

 private:
  engine::Routine SecondRoleLater();
};

}  // namespace game
