#pragma once
// The reference the game's physics is measured against: the role's ragdoll (11 bodies, 10 joints,
// the sizes and joints of prefabs/role.json) built straight on Bullet with nothing of the engine,
// N of them standing on a static floor. The engine's frame should cost little more than
// stepping this world.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace bench {

// Continuous collision detection as Bullet takes it, per body: the sweep runs when the body's
// centre moves more than `motionPerThickness` times its thickness in a step, and sweeps a sphere
// of `sweptRadiusPerRadius` times its inner radius. Off when `enabled` is false.
struct RawCcd {
  bool enabled = false;
  float motionPerThickness = 0;
  float sweptRadiusPerRadius = 0;
};

// Where a role stands: its root's position on the floor (y = 0 is the floor's top).
struct RolePlacement {
  float x, z;
};

// The grid the benchmarks stand N roles on: rows of eight, 1.2 m apart, rows 1.5 m apart.
std::vector<RolePlacement> roleGrid(int n);

class RawBulletRagdolls {
 public:
  static constexpr int kBodiesPerRagdoll = 11;
  static constexpr int kJointsPerRagdoll = 10;
  // Indices into a ragdoll's bodies, as the game names them.
  enum Part { kHips, kSpine, kHead, kUpperArmL, kLowerArmL, kUpperArmR, kLowerArmR, kUpperLegL, kLowerLegL, kUpperLegR, kLowerLegR };

  // `solverIterations`: the same setting as the world it is compared with (Bullet's default 10).
  RawBulletRagdolls(const std::vector<RolePlacement>& roles, RawCcd ccd, float fixedDt, int solverIterations = 10);
  ~RawBulletRagdolls();
  RawBulletRagdolls(const RawBulletRagdolls&) = delete;
  RawBulletRagdolls& operator=(const RawBulletRagdolls&) = delete;

  void step() { world_->stepSimulation(dt_, 0, dt_); }
  // Every ragdoll back on its feet, still.
  void standUp();
  // The game's knock-back on every ragdoll: `impulse` on the struck part (the spine) and 0.6 of
  // it on the hips.
  void punch(btVector3 impulse);
  // A velocity change on every body, the sign of its x and z flipping from body to body.
  void kick(btVector3 velocityChange);

  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  btDiscreteDynamicsWorld& world() { return *world_; }

 private:
  struct Body {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rb;
    btTransform standing;
  };
  void addRagdoll(RolePlacement at, RawCcd ccd);

  float dt_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btCollisionShape> floorShape_;
  std::unique_ptr<btRigidBody> floor_;
  std::vector<Body> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> joints_;
};

}  // namespace bench
