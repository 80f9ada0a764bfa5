#pragma once
// Bullet's dynamics world with the engine's continuous collision detection and without per-step
// heap traffic. Internal to engine/physics.
//
// Continuous detection, for a body whose centre would move further in a step than its CCD motion
// threshold: a sphere of its swept radius is swept once along the step's motion against static
// and kinematic bodies (floors, walls, steps, standing roles), and the first surface it would
// meet becomes a predictive contact that the solver keeps the body from crossing. Bullet also
// sweeps against every dynamic body and sweeps a second time to clamp the motion after the
// solver; flying ragdolls paid for both (their own parts are always near) for little gain:
// moving bodies meet each other through the discrete contacts.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  // `pairFilter` is the world's own, asked about every body a sweep meets.
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, btOverlapFilterCallback* pairFilter);

  // Whether a manifold holds the contacts a sweep predicted for the coming step.
  bool isPredictive(const btPersistentManifold* manifold) const;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  void predict(btRigidBody& body, btScalar timeStep);

  btOverlapFilterCallback* pairFilter_;
  std::vector<btCollisionObject*> sweepTargets_;
};

}  // namespace engine
