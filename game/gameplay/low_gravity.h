#pragma once
// A level with a lighter pull (a space station): struck roles drift far and high instead of
// dropping. The world's pull is set while the level is active and given back when it goes, so
// the levels around it keep theirs. A level rebuilt in place is made active before its old copy
// goes: the pull follows the newest active one, and the run's own pull comes back only when none
// is left. Once the level's last standing role is down the station's full pull comes back, so
// that the drifting roles land and come to rest before the result shows.
#include <optional>
#include <vector>

#include "engine/scene/engine.h"
#include "game/core/value_array.h"

namespace game {

class LowGravity : public engine::Component {
 public:
  engine::Vec3 gravity{0, -2, 0};

  void onEnable() override;
  void onDisable() override;

  template <typename V>
  void fields(V& v) {
    v("gravity", gravity);
  }

 private:
  void giveBack();
  void OnRoleDown(const ValueArray& parameters);
};

}  // namespace game
