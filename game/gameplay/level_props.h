#pragma once
// Small components that give single levels their moving props.
#include "engine/scene/engine.h"

namespace engine {
class Animator;
}

namespace game {

// Spins about its own up axis, a turn a second, until its role goes down.
class Level11_Role_RotateAni : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;

  void awake() override;
  void update() override;

  template <typename V>
  void fields(V&) {}

 private:
  bool stopped_ = false;
};

// Spins about its own up axis, a turn every 5 seconds, until deactivated.
class Level12_Role_RotateAni1 : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;

  void awake() override;
  void onDisable() override;

  template <typename V>
  void fields(V&) {}
};

// A role on a moving parent: once down, it moves under the level root and stops following.
class Level_12_Role : public engine::Component {
 public:
  engine::Ref<engine::Transform> levelRoot;
  engine::Ref<engine::Animator> anim;

  void awake() override;
  void update() override;

  template <typename V>
  void fields(V& v) {
    v("levelRoot", levelRoot);
  }
};

}  // namespace game
