#pragma once
// Bullet's cone-twist joint, measuring its swing and twist once per step instead of twice.
// Internal to engine/physics.
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

namespace engine {

// Bullet's solver first asks each joint how many rows it needs (getInfo1) and then for the rows
// (getInfo2), with the bodies unmoved in between; the plain joint measures its angles for both.
// This one keeps the first measure for the rows that follow it while the bodies stand where they
// were measured (the rows depend on nothing else), and writes exactly the rows the plain joint
// would. With its swing limits open (the ragdoll's joints, not a hinge- or weld-like cone) and
// no motor, it measures the angles itself: as Bullet does, but with its frames' rotations kept
// and without the figures only Bullet's old solver reads (its impulse denominators and body A's
// twist axis).
class ConeTwistJoint final : public btConeTwistConstraint {
 public:
  using btConeTwistConstraint::btConeTwistConstraint;

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;

 private:
  void writeRows(btConstraintInfo2* info, const btTransform& transA, const btTransform& transB) const;
  // Bullet's calcAngleInfo2 for open swing limits and no motor, for what the rows read.
  void measureOpenCone(const btTransform& transA, const btTransform& transB);

  bool measured_ = false;  // getInfo1 measured the angles with the bodies at these frames
  btTransform measuredA_;
  btTransform measuredB_;
  bool framesKnown_ = false;  // frameRotationA_/B_ are the rotations of framesSeenA_/B_
  btTransform framesSeenA_;
  btTransform framesSeenB_;
  btQuaternion frameRotationA_;
  btQuaternion frameRotationB_;
};

}  // namespace engine
