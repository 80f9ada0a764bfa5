#pragma once
// The rigid-body world: bodies, joints, layers, ray casts and first contacts, on Bullet.
//
// Everything is addressed by small handles (BodyId, JointId) that are checked with isValid.
// The owner drives time: step(fixedDt) runs exactly one Bullet sub-step, so the engine's
// fixed-step order stays exact. Nothing calls out of the world during a step; first contacts
// and moved bodies are collected during the step and read after it.
//
// Units: metres, kilograms, seconds; angular velocities in radians per second; joint limits in
// degrees. Calling a body or joint operation with a stale handle is a programming error (it
// asserts in debug builds and does nothing in release builds); bad definitions and arguments
// that may come from content throw std::invalid_argument.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/physics/physics_defs.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_ids.h"

namespace engine {

// Who solves the contacts and joints. Both give the same numbers, bit for bit (the engine's
// passes are checked against Bullet's in the tests); the engine's do less work per step.
enum class SolverPasses {
  Engine,  // the engine's setup and passes over Bullet's rows, and its cone-twist joint
  Bullet,  // Bullet's stock sequential impulse solver and cone-twist joint throughout
};

// What the solver did so far, island by island (an island: bodies that touch or are joined).
struct PhysicsStats {
  long islandsOnEnginePasses = 0;
  // With the engine's passes chosen, islands that had something they do not reproduce (a
  // solver mode, a joint kind, rolling friction) and went to Bullet's own iterations.
  long islandsFellBackToBullet = 0;
  long islandsOnBulletSolver = 0;  // with Bullet's solver chosen
};

struct PhysicsWorldDef {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // Bullet's default is 10. At 8 the widest joint gap after a punch in the levels is 0.605 m
  // (0.587 m at 10) for 6 % fewer instructions in the autoplay of every level; at 6 a ragdoll
  // at rest keeps a joint 7 cm apart.
  int solverIterations = 8;
  SolverPasses solverPasses = SolverPasses::Engine;
  // Bullet's pools of contact manifolds and of collision algorithms (one each per pair of bodies
  // whose bounds overlap); beyond them Bullet goes to the heap in every step that needs more.
  int contactPoolSize = 4096;
  // Bodies whose broadphase entries (a proxy and tree nodes each) are made ahead, so that a body
  // coming into the world in play (a role going limp) takes no new block; 0: none.
  int bodyRoom = 0;
};

struct Pose {
  Vec3 position;
  Quat rotation;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsWorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- World -------------------------------------------------------------------------------
  // Told, once per stale handle, when an operation is given a handle of a body or joint that is
  // gone (the operation then does nothing): the misuse is the caller's, not the world's.
  // Whether the last step needed more manifolds or collision algorithms than the pools hold
  // (Bullet then took the rest from the heap).
  bool poolsOverflowed() const;
  int contactPoolSize() const;
  void setMisuseReporter(std::function<void(const std::string&)> report);
  void setGravity(Vec3 gravity);
  Vec3 gravity() const;
  void setSolverIterations(int iterations);
  int solverIterations() const;
  // Takes effect at the next step; a cone-twist joint keeps the kind it was made with.
  void setSolverPasses(SolverPasses passes);
  SolverPasses solverPasses() const;
  PhysicsStats stats() const;

  // One sub-step of fixedDt seconds. Pending forces and torques are applied inside it; then the
  // contact list and the moved-body list describe this step.
  void step(float fixedDt);

  // Pairs that started touching in the last step (at least one point with negative distance,
  // none in the step before). Pairs of two bodies that cannot move by the solver (static or
  // kinematic on both sides) never touch.
  const std::vector<ContactEvent>& contactsBegun() const;
  // Whether, in the last step, one of `group` touched (as contactsBegun counts a touch) a body
  // outside the group that holds still by itself (a static or kinematic one, or a dynamic one
  // asleep or waiting to sleep) from below: the contact's normal within 60 degrees of straight
  // up. Awake bodies and walls hold nothing up. Cheap: it walks the touching pairs.
  bool restsOnSomethingElse(std::span<const BodyId> group) const;
  // Dynamic bodies that were awake in the last step and so may have moved; sleeping ones are left
  // out. Cheap to walk for copying poses back to their owners.
  const std::vector<BodyId>& movedBodies() const;

  // How far dynamic bodies sink into static ones: for every such pair in contact at the last
  // step's collision detection, the depth of its deepest point (metres, positive when they
  // overlap). A measure for tests and tuning, not for play: it walks every contact.
  struct StaticOverlap {
    BodyId body;        // the dynamic one
    BodyId staticBody;
    float depth;
  };
  std::vector<StaticOverlap> staticOverlaps() const;

  // --- Layers ------------------------------------------------------------------------------
  void setLayersCollide(int layerA, int layerB, bool collide);
  bool layersCollide(int layerA, int layerB) const;

  // --- Bodies ------------------------------------------------------------------------------
  BodyId createBody(const BodyDef& def);
  // Also destroys the joints attached to the body. Returns false for a stale or null id.
  bool destroyBody(BodyId id);
  bool isValid(BodyId id) const;
  int bodyCount() const;

  // The pose of the body's own frame (where its shapes' offsets are measured from).
  Pose pose(BodyId id) const;
  Vec3 position(BodyId id) const { return pose(id).position; }
  Quat rotation(BodyId id) const { return pose(id).rotation; }
  // Teleports the body: no velocity is derived from the jump, also for kinematic bodies.
  void setPose(BodyId id, Vec3 position, Quat rotation);
  // Where a kinematic body should be at the end of the next step; Bullet derives its velocity
  // from the move, so it pushes dynamic bodies on the way. Other bodies are teleported.
  void setKinematicTarget(BodyId id, Vec3 position, Quat rotation);
  // World position of the centre of mass.
  Vec3 centerOfMass(BodyId id) const;

  Vec3 linearVelocity(BodyId id) const;
  void setLinearVelocity(BodyId id, Vec3 velocity);
  Vec3 angularVelocity(BodyId id) const;
  void setAngularVelocity(BodyId id, Vec3 radiansPerSecond);
  float speed(BodyId id) const { return linearVelocity(id).magnitude(); }
  // Velocity of the body's material at a world point.
  Vec3 pointVelocity(BodyId id, Vec3 worldPoint) const;

  // Continuous force and torque: accumulated and applied over the next step, then cleared.
  void addForce(BodyId id, Vec3 force);
  void addTorque(BodyId id, Vec3 torque);
  // Impulses change the velocity at once (dv = j / m) and wake the body.
  void addImpulse(BodyId id, Vec3 impulse);
  void addImpulseAtPoint(BodyId id, Vec3 impulse, Vec3 worldPoint);
  // An impulse pushing the body away from `centre`: its direction runs from the centre, lowered
  // by upwardsModifier along y, to the body's centre of mass; its size is `strength` at the
  // centre, shrinking linearly to 0 at `radius` (measured from the unlowered centre) and 0
  // beyond. A radius of 0 or less applies the full strength at any distance.
  void addExplosionForce(BodyId id, float strength, Vec3 centre, float radius, float upwardsModifier = 0.0f);

  bool isStatic(BodyId id) const;
  bool isKinematic(BodyId id) const;
  // Switches between kinematic and dynamic. Static bodies cannot switch (std::logic_error);
  // turning dynamic needs a positive mass (std::invalid_argument).
  void setKinematic(BodyId id, bool kinematic);
  // The body's mass as a property, also while kinematic (when Bullet sees 0).
  float mass(BodyId id) const;
  void setMass(BodyId id, float mass);
  void setDamping(BodyId id, float linear, float angular);
  // Every shape of the body takes this Coulomb friction (as PhysicsMaterial::bulletFriction
  // gives it) in the contacts found from the next step on, until restoreFriction or until the
  // body is rebuilt: for bodies that change their grip in play. Negative throws.
  void setFriction(BodyId id, float friction);
  // Each shape's friction back to its own material's.
  void restoreFriction(BodyId id);

  void sleep(BodyId id);
  void wakeUp(BodyId id);
  bool isSleeping(BodyId id) const;

  // Whether the world's gravity pulls the body (kept through kind switches and re-adds).
  void setGravityEnabled(BodyId id, bool enabled);
  bool gravityEnabled(BodyId id) const;

  void setCcd(BodyId id, bool enabled);
  bool ccd(BodyId id) const;

  int layer(BodyId id) const;
  void setLayer(BodyId id, int layer);
  uint64_t userData(BodyId id) const;
  void setUserData(BodyId id, uint64_t data);

  // A body or shape with collision off neither collides nor is hit by rays; a dynamic body
  // still moves (and falls) without it.
  void setCollisionEnabled(BodyId id, bool enabled);
  bool collisionEnabled(BodyId id) const;
  int shapeCount(BodyId id) const;
  void setShapeEnabled(BodyId id, int shapeIndex, bool enabled);
  bool shapeEnabled(BodyId id, int shapeIndex) const;

  // --- Joints ------------------------------------------------------------------------------
  JointId createConeTwistJoint(const ConeTwistJointDef& def);
  JointId createHingeJoint(const HingeJointDef& def);
  bool destroyJoint(JointId id);
  // How far apart the joint's pivot on its first body and the one on its second have drifted
  // (metres; 0 where the joint holds exactly).
  float jointGap(JointId id) const;
  bool isValid(JointId id) const;
  int jointCount() const;

  // --- Queries -----------------------------------------------------------------------------
  // The nearest enabled shape on a layer in `layerMask` that the ray meets within maxDistance.
  // Rays that start inside a shape do not hit it. Distances beyond 10 km are cut to 10 km.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = ~0u) const;

  struct Impl;  // defined in physics_world_impl.h, internal to engine/physics

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
