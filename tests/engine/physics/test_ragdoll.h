/*
 * Builds bodies for tests in a PhysicsWorld: a standing ragdoll of capsules tied by hinges and
 * cone-twist joints, and a floor box without mass. makeRagdoll() first creates the bodies from a
 * table, then the joints, which need the bodies' ids. Each joint is also recorded with its frames
 * and limits, so a caller can compare a simulated pose with what was asked for. The ragdoll holds
 * ids only, which mean something just in the world that made them.
 */
#pragma once
// A ragdoll of 11 capsules, laid out like Bullet's own ragdoll demo, for tests and benchmarks.
#include <array>
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::test {

// The values index both the parts table and Ragdoll::bodies, so a new part needs its table row at
// the same position, before kPartCount.
enum RagdollPart {
  kPelvis, kSpine, kHead,
  kLeftUpperLeg, kLeftLowerLeg, kRightUpperLeg, kRightLowerLeg,
  kLeftUpperArm, kLeftLowerArm, kRightUpperArm, kRightLowerArm,
  kPartCount
};

// For a hinge swingDegrees is 0, and for a cone-twist joint both hinge limits are 0, so hinge must
// be checked before a limit is read. The twist limit is not recorded.
struct RagdollJoint {
  JointId id;
  bool hinge;
  RagdollPart a, b;
  JointFrame frameA, frameB;
  float lowerDegrees, upperDegrees;  // hinge limits
  float swingDegrees;                // cone-twist: the wider swing limit
};

struct Ragdoll {
  std::array<BodyId, kPartCount> bodies;
  std::vector<RagdollJoint> joints;
};

inline Ragdoll makeRagdoll(PhysicsWorld& world, Vec3 at, int layer = 0) {
  struct Part {
    float radius, height;
    Vec3 position;
    float rollDegrees;  // about z
  };
  // Rows follow RagdollPart. The arms are rolled by 90 and -90 degrees so that local +y points
  // away from the body on both sides, which lets both elbows use the same frames.
  const Part parts[kPartCount] = {
      {0.15f, 0.20f, {0, 1.0f, 0}, 0},        {0.15f, 0.28f, {0, 1.2f, 0}, 0},
      {0.10f, 0.05f, {0, 1.6f, 0}, 0},        {0.07f, 0.45f, {-0.18f, 0.65f, 0}, 0},
      {0.05f, 0.37f, {-0.18f, 0.2f, 0}, 0},   {0.07f, 0.45f, {0.18f, 0.65f, 0}, 0},
      {0.05f, 0.37f, {0.18f, 0.2f, 0}, 0},    {0.05f, 0.33f, {-0.35f, 1.45f, 0}, 90},
      {0.04f, 0.25f, {-0.7f, 1.45f, 0}, 90},  {0.05f, 0.33f, {0.35f, 1.45f, 0}, -90},
      {0.04f, 0.25f, {0.7f, 1.45f, 0}, -90},
  };
  Ragdoll r;
  for (int i = 0; i < kPartCount; ++i) {
    r.bodies[i] = world.createBody({.position = at + parts[i].position,
                                    .rotation = Quat::angleAxis(parts[i].rollDegrees, Vec3::forward()),
                                    .mass = 1.0f,
                                    .linearDamping = 0.05f,
                                    .angularDamping = 0.85f,
                                    .linearSleepThreshold = 1.6f,
                                    .angularSleepThreshold = 2.5f,
                                    .layer = layer,
                                    .shapes = {ShapeDef::capsule(parts[i].radius, parts[i].height)}});
  }
  auto aboutY = [](float deg) { return Quat::angleAxis(deg, Vec3::up()); };
  auto aboutZ = [](float deg) { return Quat::angleAxis(deg, Vec3::forward()); };
  auto hinge = [&](RagdollPart a, RagdollPart b, JointFrame fa, JointFrame fb, float lo, float hi) {
    JointId id = world.createHingeJoint(
        {.bodyA = r.bodies[a], .bodyB = r.bodies[b], .frameA = fa, .frameB = fb, .lowerDegrees = lo, .upperDegrees = hi});
    r.joints.push_back({id, true, a, b, fa, fb, lo, hi, 0});
  };
  auto cone = [&](RagdollPart a, RagdollPart b, JointFrame fa, JointFrame fb, float s1, float s2, float twist) {
    JointId id = world.createConeTwistJoint({.bodyA = r.bodies[a], .bodyB = r.bodies[b], .frameA = fa, .frameB = fb,
                                             .swing1Degrees = s1, .swing2Degrees = s2, .twistDegrees = twist});
    // Keeps the larger swing, so limits of 30 and 45 would be recorded as 45.
    r.joints.push_back({id, false, a, b, fa, fb, 0, 0, s1 > s2 ? s1 : s2});
  };
  hinge(kPelvis, kSpine, {{0, 0.15f, 0}, aboutY(90)}, {{0, -0.15f, 0}, aboutY(90)}, -45, 90);
  cone(kSpine, kHead, {{0, 0.30f, 0}, aboutZ(90)}, {{0, -0.14f, 0}, aboutZ(90)}, 45, 45, 90);
  cone(kPelvis, kLeftUpperLeg, {{-0.18f, -0.10f, 0}, aboutZ(-225)}, {{0, 0.225f, 0}, aboutZ(-225)}, 45, 45, 0);
  // The anchors need not meet in the start pose: the knee lies at 0.65 - 0.225 = 0.425 seen from
  // the upper leg and at 0.2 + 0.185 = 0.385 from the lower one. The joint closes such gaps once
  // the world steps.
  hinge(kLeftUpperLeg, kLeftLowerLeg, {{0, -0.225f, 0}, aboutY(90)}, {{0, 0.185f, 0}, aboutY(90)}, 0, 90);
  cone(kPelvis, kRightUpperLeg, {{0.18f, -0.10f, 0}, aboutZ(45)}, {{0, 0.225f, 0}, aboutZ(45)}, 45, 45, 0);
  hinge(kRightUpperLeg, kRightLowerLeg, {{0, -0.225f, 0}, aboutY(90)}, {{0, 0.185f, 0}, aboutY(90)}, 0, 90);
  cone(kSpine, kLeftUpperArm, {{-0.2f, 0.15f, 0}, aboutZ(180)}, {{0, -0.18f, 0}, aboutZ(90)}, 90, 90, 0);
  hinge(kLeftUpperArm, kLeftLowerArm, {{0, 0.18f, 0}, aboutY(90)}, {{0, -0.14f, 0}, aboutY(90)}, 0, 90);
  cone(kSpine, kRightUpperArm, {{0.2f, 0.15f, 0}, aboutZ(0)}, {{0, -0.18f, 0}, aboutZ(90)}, 90, 90, 0);
  hinge(kRightUpperArm, kRightLowerArm, {{0, 0.18f, 0}, aboutY(90)}, {{0, -0.14f, 0}, aboutY(90)}, 0, 90);
  return r;
}

// The centre lies half a thickness below topY, so the surface stays at topY whatever the
// thickness: 0 - 0.5 = -0.5 by default.
inline BodyId makeFloor(PhysicsWorld& world, float topY = 0.0f, int layer = 0, float halfThickness = 0.5f) {
  return world.createBody({.position = {0, topY - halfThickness, 0},
                           .mass = 0,
                           .layer = layer,
                           .shapes = {ShapeDef::box({50, halfThickness, 50})}});
}

}  // namespace engine::test
