#pragma once
// What the world keeps for one body. Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/internal/body_shapes.h"
#include "engine/physics/physics_ids.h"

namespace engine {

// Bullet reads a kinematic body's target from its motion state before each step and derives the
// body's velocity from the move; for dynamic bodies it writes the new transform back after the
// step, but only for awake ones, which makes the write a cheap "this body moved" signal.
class BodyMotionState final : public btMotionState {
 public:
  BodyMotionState(const btTransform& comTransform, std::vector<BodyId>* moved, BodyId id)
      : transform(comTransform), moved_(moved), id_(id) {}

  void getWorldTransform(btTransform& out) const override { out = transform; }
  void setWorldTransform(const btTransform& in) override {
    transform = in;
    moved_->push_back(id_);
  }

  btTransform transform;  // the centre-of-mass frame in the world

 private:
  std::vector<BodyId>* moved_;
  BodyId id_;
};

struct BodyRecord {
  BodyId id;
  BodyShapes shapes;
  std::unique_ptr<BodyMotionState> motion;
  std::unique_ptr<btRigidBody> rb;

  float mass = 0;  // the game's mass, kept while kinematic
  bool isStatic = false;
  bool kinematic = false;
  bool collisionEnabled = true;
  bool ccd = false;
  bool useGravity = true;
  int layer = 0;
  std::string name;
  uint64_t userData = 0;

  btVector3 pendingForce{0, 0, 0};
  btVector3 pendingTorque{0, 0, 0};
  bool hasPendingForce = false;

  // Velocities at the start of the current step, for the approach speed of new contacts.
  btVector3 stepStartLinearVelocity{0, 0, 0};
  btVector3 stepStartAngularVelocity{0, 0, 0};

  std::vector<JointId> joints;

  bool isDynamic() const { return !isStatic && !kinematic; }
  bool collides() const { return collisionEnabled && shapes.anyEnabled(); }
  // The pose of the body's own frame, from Bullet's centre-of-mass transform.
  btTransform bodyTransform() const { return rb->getWorldTransform() * shapes.localCom.inverse(); }
};

}  // namespace engine
