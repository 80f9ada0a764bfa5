#pragma once
// A prop that slides to `offset` from where it was placed and back, for ever, `seconds` each
// way (a ski lift's chair, a cargo sled): whoever rides it is a moving target. It starts from
// its place each time its level becomes active and stops when the level goes, or where it is when
// the level's last standing role goes down (what rides it can then come to rest).
#include "engine/scene/engine.h"
#include "game/core/value_array.h"

namespace game {

class ShuttleProp : public engine::Component {
 public:
  engine::Vec3 offset{1, 0, 0};
  float seconds = 2;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  template <typename V>
  void fields(V& v) {
    v("offset", offset);
    v("seconds", seconds);
  }

 private:
  void OnRoleDown(const ValueArray& parameters);
  engine::Vec3 home_;
};

}  // namespace game
