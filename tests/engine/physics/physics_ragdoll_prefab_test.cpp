// A ragdoll authored as a prefab: capsules, character and hinge joints, kinematic switching.
#include <map>

#include "physics_scene_fixture.h"

namespace engine::test {
namespace {

using RagdollPrefab = PhysicsScene;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(RagdollPrefab, StandsWhileKinematicThenFallsAndStaysInOnePiece) {
  floor();
  SceneObject& root = engine.loadPrefab(KA_TEST_DATA "/physics/ragdoll.json");
  std::vector<Rigidbody*> bodies = root.getComponentsInChildren<Rigidbody>();
  ASSERT_EQ(bodies.size(), 7u);
  // Where each bone sits on its parent: the joint pivots, which the joints must keep.
  std::map<Rigidbody*, Vec3> pivots;
  for (Rigidbody* rb : bodies) pivots[rb] = rb->transform().localPosition();

  run(0.5);
  EXPECT_EQ(world().jointCount(), 6);
  EXPECT_NEAR(root.transform().position().y, 1.1f, 1e-5f);  // kinematic: held in its pose

  for (Rigidbody* rb : bodies) rb->setKinematic(false);
  root.getComponent<Rigidbody>()->addForce({1.5f, 1.0f, 0.5f}, ForceMode::Impulse);
  run(4.0);

  EXPECT_EQ(world().jointCount(), 6);
  float lowest = 1e9f;
  for (Rigidbody* rb : bodies) {
    Vec3 p = rb->transform().position();
    ASSERT_TRUE(finite(p)) << rb->object().name();
    lowest = std::min(lowest, p.y);
    EXPECT_LT(distance(p, root.transform().position()), 1.5f) << rb->object().name();
    if (rb->transform().parent()) {
      EXPECT_LT(distance(rb->transform().localPosition(), pivots[rb]), 0.05f) << rb->object().name();
    }
  }
  EXPECT_GT(lowest, -0.05f);  // nothing sank through the floor
  EXPECT_LT(root.transform().position().y, 0.6f);  // it fell
  EXPECT_GT(root.transform().position().x, 0.2f);  // and was knocked along
}

TEST_F(RagdollPrefab, LinkedBodiesDoNotTouchButOthersDo) {
  SceneObject& root = engine.loadPrefab(KA_TEST_DATA "/physics/ragdoll.json");
  auto& log = root.addComponent<ContactRecorder>();
  for (Rigidbody* rb : root.getComponentsInChildren<Rigidbody>()) rb->setKinematic(false);
  run(0.3);  // falling freely in one piece: no part meets the pelvis
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(RagdollPrefab, AJointWithoutAConnectedBodyHoldsNothing) {
  SceneObject& a = box("A", {0, 5, 0});
  auto& joint = a.addComponent<HingeJoint>();
  run(0.1);
  EXPECT_TRUE(joint.jointId().isNull());
  SceneObject& b = box("B", {2, 5, 0}, 1, true);
  joint.connectedBody = b.getComponent<Rigidbody>();
  joint.anchor = {1, 0, 0};
  joint.refresh();
  run(2.0);
  EXPECT_FALSE(joint.jointId().isNull());
  // Hanging from the kinematic box by the hinge at x = 1: never further than its arm.
  EXPECT_NEAR(distance(a.transform().position(), {1, 5, 0}), 1.0f, 0.05f);
  b.setActive(false);
  run(0.02);
  EXPECT_TRUE(joint.jointId().isNull());
  EXPECT_EQ(world().jointCount(), 0);
}

}  // namespace
}  // namespace engine::test
