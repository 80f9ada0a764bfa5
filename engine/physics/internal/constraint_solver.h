#pragma once
// Bullet's sequential impulse solver with its working arrays sized ahead of play, so that a step
// allocates nothing however many bodies touch at once, and with its iterations run over rows laid
// out for them (engine/physics/internal/solver_rows.h): the same numbers as Bullet's own, bit for bit.
// Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/solver_rows.h"

namespace engine {

class ConstraintSolver final : public btSequentialImpulseConstraintSolver {
 public:
  // Room for a world of this many bodies and joints (grown by doubling, never shrunk).
  void reserve(int bodies, int joints);
  // Off: Bullet's own setup and iterations throughout, nothing of the engine's between them
  // (the working arrays are still sized ahead). On by default.
  void setOwnPasses(bool on) { ownPasses_ = on; }
  bool ownPasses() const { return ownPasses_; }
  // Groups solved so far over SolverRows; by Bullet's own iterations while the own passes were
  // on (a group they do not reproduce); and by Bullet's solver with them off.
  long groupsOnOwnRows() const { return groupsOnOwnRows_; }
  long groupsOnBulletsRows() const { return groupsOnBulletsRows_; }
  long groupsOnStockSolver() const { return groupsOnStockSolver_; }

 protected:
  // Bullet's body setup with the body-frame gyroscopic impulse (on for every body by default)
  // worked out here, inline, with the same floating-point operations as Bullet's out-of-line
  // computeGyroscopicImpulseImplicit_Body.
  void convertBodies(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) override;
  // Bullet's contact setup, passing over the group's manifolds without a point (most of them:
  // pairs whose bounds overlap but whose shapes do not touch) after the body lookups Bullet
  // makes for them.
  void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  // Bullet's joint setup with the same numbers, less work per row (engine/physics/joint_setup.cpp).
  void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;
  btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  // Whether the group can be solved by SolverRows: the solver modes, row kinds and joint kinds
  // it reproduces; anything else goes to Bullet's own iterations.
  bool rowsReproduce(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) const;
  // One joint's rows, from `rows` on, between the two solver bodies: Bullet's convertJoint.
  void setUpJointRows(btSolverConstraint* rows, btTypedConstraint& joint, int numRows, int bodyA, int bodyB,
                      const btContactSolverInfo& info);

  int bodies_ = 0;
  int joints_ = 0;
  bool ownPasses_ = true;
  long groupsOnOwnRows_ = 0;
  long groupsOnBulletsRows_ = 0;
  long groupsOnStockSolver_ = 0;
  btAlignedObjectArray<btRigidBody*> gyroscopic_;  // bodies whose gyroscopic impulse is worked out here
  SolverRows rows_;
};

}  // namespace engine
