#pragma once
// The world's state. Internal to engine/physics: the public header stays free of Bullet.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/internal/body_record.h"
#include "engine/physics/internal/collision_layers.h"
#include "engine/physics/internal/collision_dispatcher.h"
#include "engine/physics/internal/constraint_solver.h"
#include "engine/physics/internal/contact_tracker.h"
#include "engine/physics/internal/dynamics_world.h"
#include "engine/physics/internal/pair_cache.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Pairs are only made between bodies whose layers collide and of which at least one is dynamic:
// static and kinematic bodies cannot respond to each other, so touching is pointless work.
struct LayerPairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct JointRecord {
  JointId id;
  BodyId a;
  BodyId b;
  bool noCollision = false;  // the joint turned off collisions between its bodies
  std::unique_ptr<btTypedConstraint> constraint;
};

template <typename T>
struct Slot {
  uint32_t generation = 1;
  std::unique_ptr<T> record;
  // The last record's name, kept when it goes, and the generation whose stale use was reported.
  std::string lastName;
  uint32_t reportedGeneration = 0;
};

struct PhysicsWorld::Impl {
  // Bullet's parts, in the order they must be built (and the reverse in which they go).
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<CollisionDispatcher> dispatcher;
  std::unique_ptr<PairCache> pairCache;  // the broadphase's, not owned by it
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<ConstraintSolver> solver;
  std::unique_ptr<DynamicsWorld> world;
  LayerPairFilter pairFilter;

  Vec3 gravity;
  CollisionLayers layers;

  std::vector<Slot<BodyRecord>> bodies;
  std::vector<uint32_t> freeBodies;
  int liveBodies = 0;
  std::vector<Slot<JointRecord>> joints;
  std::vector<uint32_t> freeJoints;
  int liveJoints = 0;

  std::vector<uint32_t> pendingForces;  // body slots (index1) with force or torque to apply
  ContactTracker contacts;
  std::vector<ContactEvent> begun;
  std::vector<BodyId> moved;

  BodyRecord* find(BodyId id) const {
    if (id.index1 == 0 || id.index1 > bodies.size()) return nullptr;
    const Slot<BodyRecord>& s = bodies[id.index1 - 1];
    return s.generation == id.generation ? s.record.get() : nullptr;
  }
  JointRecord* find(JointId id) const {
    if (id.index1 == 0 || id.index1 > joints.size()) return nullptr;
    const Slot<JointRecord>& s = joints[id.index1 - 1];
    return s.generation == id.generation ? s.record.get() : nullptr;
  }
  // A body for an operation. A stale or null id is a misuse by the caller: the operation does
  // nothing, and the first use of each stale id is reported with the name of what it was.
  BodyRecord* expect(BodyId id) const;
  const JointRecord* expect(JointId id) const;
  std::function<void(const std::string&)> misuse;

  // (Re-)enters the body into Bullet's world with the group and mask of its layer, or with none
  // while its collision is off. Bullet decides a body's kind and pairs at add time, so every
  // change of kind, layer or shapes goes through remove + add.
  void addToWorld(BodyRecord& r);
  void readd(BodyRecord& r);
  void destroyJointRecord(JointRecord& j);
  // Sizes what a step fills (contact lists, manifolds, solver rows) for the bodies and joints
  // the world holds now, so that stepping it allocates nothing.
  void reserveForSize();


  static void preTick(btDynamicsWorld* world, btScalar dt);
  static void postTick(btDynamicsWorld* world, btScalar dt);
};

}  // namespace engine
