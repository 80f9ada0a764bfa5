#pragma once
// A role: a posed, animated rig whose bones carry rigid bodies. Standing, the animator holds
// the pose and the bodies are kinematic; hit, it goes limp as a ragdoll.
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "game/core/game_enums.h"
#include "game/core/value_array.h"
#include "game/gameplay/ragdoll_settling.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

class Role : public engine::Component {
 public:
  AniArgumentEnum currentAnimation = AniArgumentEnum::Idle;
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodies;
  engine::Ref<engine::Rigidbody> mainRigidbody;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;  // a limp role settles (RagdollSettling)
  // Drops its pairs from the game data: sequence numbers are never given again, and the data
  // outlives scene loads.
  void onDestroy() override;

  void EnableRagdoll(bool enable);
  void ApplyForce(engine::Vec3 force);
  void StopAllTweens();
  void DisableRagdollCollisions();
  void OnRoleTurn(const ValueArray& parameters);

  // The sequence number this role took from the game data on creation (-1 before).
  int sequence() const { return seq_; }

  template <typename V>
  void fields(V& v) {
    v("currentAnimation", currentAnimation);
  }

 private:
  engine::Routine ReturnToIdle();
  Handler turnHandler();

  int seq_ = -1;
  engine::RoutineHandle idleReturn_;
  bool registered_ = false;
  RagdollSettling settling_;
};

// Added to every body of a role: a fast part that strikes another role knocks it down.
class RagdollCollisionForward : public engine::Component {
 public:
  int colliderSeq = 0;
  engine::Ref<Role> role;
  bool enableListener = false;
  int force = 20;
  ValueArray roleNames{std::string(), std::string()};

  void onCollisionEnter(const engine::Collision& collision) override;
  void GiveForce(RagdollCollisionForward& otherForward, engine::Rigidbody& otherRb);

  template <typename V>
  void fields(V& v) {
    v("colliderSeq", colliderSeq);
    v("role", role);
    v("enableListener", enableListener);
  }

 private:
  engine::Ref<engine::Rigidbody> ownBody_;
};

}  // namespace game
