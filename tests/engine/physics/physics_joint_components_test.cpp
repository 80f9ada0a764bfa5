// Joint components: which axes their limits act on.
#include "physics_scene_fixture.h"

namespace engine::test {
namespace {

using JointComponents = PhysicsScene;

// Degrees the arm has dropped below the horizontal, seen from the pivot.
float dropDegrees(const SceneObject& arm, Vec3 pivot) {
  Vec3 d = (arm.transform().position() - pivot).normalized();
  return std::asin(std::clamp(-d.y, -1.0f, 1.0f)) * kRadToDeg;
}


TEST_F(JointComponents, HingeTurnsOnlyAboutItsAxisWithinItsLimits) {
  struct Case {
    bool useLimits;
    float minDrop, maxDrop;
  } cases[] = {{false, 80, 90}, {true, 5, 13}};
  float z = 0;
  for (const Case& c : cases) {
    SceneObject& holder = box("Holder", {0, 5, z}, 1, true);
    SceneObject& arm = box("Arm", {1.5f, 5, z});
    auto& hinge = arm.addComponent<HingeJoint>();
    hinge.connectedBody = holder.getComponent<Rigidbody>();
    hinge.anchor = {-1.5f, 0, 0};
    hinge.axis = {0, 0, 1};
    hinge.useLimits = c.useLimits;
    hinge.limits = {-10, 10};
    // Undamped, a free arm swings like a pendulum: look at its lowest point over the swing.
    float drop = -90;
    for (int i = 0; i < 150; ++i) {
      engine.frame(kStep);
      drop = std::max(drop, dropDegrees(arm, {0, 5, z}));
    }
    EXPECT_GE(drop, c.minDrop) << c.useLimits;
    EXPECT_LE(drop, c.maxDrop) << c.useLimits;
    EXPECT_NEAR(arm.transform().position().z, z, 1e-3f);  // never leaves the hinge's plane
    EXPECT_NEAR(distance(arm.transform().position(), {0, 5, z}), 1.5f, 0.02f);
    z += 5;
  }
}

TEST_F(JointComponents, CharacterJointSwingsAboutSwingAxisWithSwing1AndTheOtherWayWithSwing2) {
  // The arm falls about z. With swingAxis z, swing1 holds it; with swingAxis y, swing2 does.
  struct Case {
    Vec3 swingAxis;
    float swing1, swing2;
    float minDrop, maxDrop;
  } cases[] = {
      {{0, 0, 1}, 20, 70, 14, 26},
      {{0, 0, 1}, 70, 20, 60, 76},
      {{0, 1, 0}, 70, 20, 14, 26},
  };
  float z = 0;
  for (const Case& c : cases) {
    SceneObject& holder = box("Holder", {0, 5, z}, 1, true);
    SceneObject& arm = box("Arm", {1.5f, 5, z});
    auto& joint = arm.addComponent<CharacterJoint>();
    joint.connectedBody = holder.getComponent<Rigidbody>();
    joint.anchor = {-1.5f, 0, 0};
    joint.axis = {1, 0, 0};
    joint.swingAxis = c.swingAxis;
    joint.swing1Limit = c.swing1;
    joint.swing2Limit = c.swing2;
    joint.lowTwistLimit = -5;
    joint.highTwistLimit = 5;
    float drop = -90;
    for (int i = 0; i < 150; ++i) {
      engine.frame(kStep);
      drop = std::max(drop, dropDegrees(arm, {0, 5, z}));
    }
    EXPECT_GE(drop, c.minDrop) << c.swing1 << " " << c.swing2;
    EXPECT_LE(drop, c.maxDrop) << c.swing1 << " " << c.swing2;
    EXPECT_NEAR(distance(arm.transform().position(), {0, 5, z}), 1.5f, 0.03f);
    z += 5;
  }
}


TEST_F(JointComponents, CharacterJointTwistStaysBetweenItsLowAndHighLimits) {
  // The arm is twisted hard about its own axis one way, then the other; the joint stops it at
  // highTwistLimit turning the positive way (as Quat::angleAxis counts) and at lowTwistLimit the
  // negative way, measured from where it stood when the joint was made.
  auto twistOf = [](const SceneObject& arm) {
    Vec3 u = arm.transform().rotation() * Vec3::up();
    Vec3 ref = Quat::angleAxis(30, Vec3::right()) * Vec3::up();
    float sign = std::atan2(ref.z, ref.y) > 0 ? 1.0f : -1.0f;
    return sign * std::atan2(u.z, u.y) * kRadToDeg;
  };
  struct Case {
    float torque;
    float expected;
  } cases[] = {{+40, 60}, {-40, -10}};
  float z = 0;
  for (const Case& c : cases) {
    SceneObject& holder = box("Holder", {0, 5, z}, 1, true);
    SceneObject& arm = box("Arm", {1.5f, 5, z});
    Rigidbody& rb = *arm.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    auto& joint = arm.addComponent<CharacterJoint>();
    joint.connectedBody = holder.getComponent<Rigidbody>();
    joint.anchor = {-1.5f, 0, 0};
    joint.axis = {1, 0, 0};
    joint.lowTwistLimit = -10;
    joint.highTwistLimit = 60;
    joint.swing1Limit = 5;
    joint.swing2Limit = 5;
    // The torque about the arm's axis that turns it the positive way.
    Vec3 positiveAxis = Vec3::right();
    for (int i = 0; i < 60; ++i) {
      rb.addTorque(positiveAxis * c.torque);
      engine.frame(kStep);
    }
    EXPECT_NEAR(twistOf(arm), c.expected, 6.0f) << c.torque;
    z += 5;
  }
}

}  // namespace
}  // namespace engine::test
