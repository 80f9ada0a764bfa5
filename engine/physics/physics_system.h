#pragma once
// The run's physics: the world, the components that live in it, and the fixed step.
//
// Every fixed step (after the components' fixedUpdate calls): pending body builds, kinematic
// bodies take their transforms as targets, moved static colliders and teleported dynamic
// bodies are placed, the world steps once, awake dynamic bodies write their poses back to their
// transforms (parents before children; those resting awake are left alone), and first contacts are delivered as onCollisionEnter
// calls to every component of both objects, each through Engine::guarded.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/engine.h"

namespace engine {

class Joint;

class PhysicsSystem final : public EngineSystem {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  // The run's system, made on first use.
  static PhysicsSystem& of(Engine& engine);
  // Null when the run has none yet.
  static PhysicsSystem* find(const Engine& engine);

  PhysicsWorld& world() { return world_; }
  Engine& engine() { return engine_; }

  void onFixedStep() override;
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, uint32_t layerMask);
  // The components behind a body and one of its shapes (null when none).
  Rigidbody* rigidbodyOf(BodyId id) const;
  Collider* colliderOf(BodyId id, int shapeIndex) const;

 private:
  bool saidPoolsOverflowed_ = false;  // warned once a run
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;

  // --- used by the components ---------------------------------------------------------------
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void markBodyDirty(Rigidbody& rb);
  BodyId buildBodyNow(Rigidbody& rb);
  void colliderChanged(Collider& c);
  void removeCollider(Collider& c);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);

  // Builds what is pending: new and changed bodies, static colliders, joints.
  void sync();
  void buildGuarded(Component& part, const char* what, const std::function<void()>& build);

  struct Side;
  void buildBody(Rigidbody& rb);
  void destroyBody(Rigidbody& rb);
  void syncCollider(Collider& c);
  void buildStatic(Collider& c);
  void destroyStatic(Collider& c);
  void syncJoints();
  void pushTransforms();
  void writeBack();
  void deliverContacts();
  bool resolve(BodyId id, int shape, Side& out) const;
  void deliver(const Side& self, const Side& other, Vec3 point, Vec3 normal, Vec3 relativeVelocity);

  Engine& engine_;
  PhysicsWorld world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;  // registered colliders (static or attached)
  std::vector<Joint*> joints_;
  std::vector<Rigidbody*> dirtyBodies_;
  std::vector<Collider*> dirtyColliders_;
  bool jointsDirty_ = false;
  struct PoseToWrite {
    int depth;
    Rigidbody* body;
    Pose pose;
    bool moved;
  };
  std::vector<PoseToWrite> writeBack_;
  uint32_t writeBacks_ = 0;
  std::vector<ContactEvent> contacts_;
};

void registerPhysicsTypes(TypeRegistry& r);
// Makes the run's physics system (also made on first use by any physics component).
void installPhysics(Engine& engine);

}  // namespace engine
