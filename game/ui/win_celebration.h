#pragma once
// The win's own moment: when the last role goes down, a burst of confetti in front of the camera
// and a fanfare, in the seconds before the result panel comes up.
#include "engine/scene/engine.h"
#include "game/core/value_array.h"

namespace game {

class WinCelebration : public engine::Component {
 public:
  // Scene-set: an inactive burst (particle effects) placed in front of the camera.
  engine::Ref<engine::SceneObject> confetti;

  void awake() override;
  void onDestroy() override;
  void onEnable() override;

  template <typename V>
  void fields(V& v) {
    v("confetti", confetti);
  }

 private:
  void OnRoleDown(const ValueArray& parameters);
};

}  // namespace game
