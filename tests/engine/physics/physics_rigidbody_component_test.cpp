// Rigidbody components in a run: pose write-back, kinematic following, switching, force modes.
#include "physics_scene_fixture.h"

namespace engine::test {
namespace {

using RigidbodyComponent = PhysicsScene;

TEST_F(RigidbodyComponent, FallingBoxComesToRestOnTheFloorAndWritesItsWorldPoseBack) {
  floor();
  // A parent that is moved, turned and scaled: the body's pose must land in world terms.
  SceneObject& holder = engine.createObject("Holder");
  holder.transform().setPosition({3, 0, 0});
  holder.transform().setEulerAngles({0, 90, 0});
  holder.transform().setLocalScale({2, 2, 2});
  SceneObject& b = box("Box", {3, 3, 0}, 1, false, &holder.transform());
  b.transform().setLocalScale({0.5f, 0.5f, 0.5f});  // lossy scale 1: a unit box
  run(2.0);
  expectNear(b.transform().position(), {3, 0.5f, 0}, 0.02f);
  EXPECT_LT(angleBetween(b.transform().rotation(), holder.transform().rotation()), 1.0f);
  EXPECT_EQ(b.transform().parent(), &holder.transform());
  expectNear(b.transform().localScale(), {0.5f, 0.5f, 0.5f}, 1e-6f);
  EXPECT_NEAR(b.getComponent<Rigidbody>()->speed(), 0.0f, 0.05f);
}

// A body that rests awake is not written back, but one whose parent moved must be: its transform
// is carried along with the parent's.
TEST_F(RigidbodyComponent, AChildBodyRestingAwakeKeepsItsWorldPoseWhileItsParentFalls) {
  floor();
  SceneObject& parent = box("Parent", {3, 4, 0});
  SceneObject& child = box("Child", {0, 0.5f, 0}, 1, false, &parent.transform());  // on the floor
  auto* rb = child.getComponent<Rigidbody>();
  for (int i = 0; i < 30; ++i) {
    rb->wakeUp();
    run(0.02);
  }
  EXPECT_LT(parent.transform().position().y, 3.5f);  // it fell
  expectNear(child.transform().position(), rb->position(), 1e-4f);
  expectNear(child.transform().position(), {0, 0.5f, 0}, 0.01f);
}

TEST_F(RigidbodyComponent, CollidersScaleWithTheLossyScale) {
  floor();
  SceneObject& big = box("Big", {0, 4, 0});
  big.transform().setLocalScale({2, 3, 2});
  SceneObject& ball = engine.createObject("Ball");
  ball.transform().setPosition({5, 4, 0});
  ball.transform().setLocalScale({1, 4, 1});
  ball.addComponent<Rigidbody>();
  ball.addComponent<SphereCollider>().radius = 0.5f;  // the largest axis scales the radius: 2
  run(3.0);
  EXPECT_NEAR(big.transform().position().y, 1.5f, 0.03f);
  EXPECT_NEAR(ball.transform().position().y, 2.0f, 0.03f);
}

TEST_F(RigidbodyComponent, KinematicBodyFollowsItsTransformAndPushesADynamicOne) {
  floor();
  SceneObject& pusher = box("Pusher", {-3, 0.5f, 0}, 1, true);
  SceneObject& pushed = box("Pushed", {0, 0.5f, 0});
  run(0.2);
  for (int i = 0; i < 100; ++i) {
    pusher.transform().translate({0.04f, 0, 0}, true);  // 2 m/s
    engine.frame(kStep);
  }
  Rigidbody& rb = *pusher.getComponent<Rigidbody>();
  expectNear(rb.position(), pusher.transform().position(), 1e-4f);
  EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
  // The pushed box was shoved ahead of the pusher's face (x + 1 at least).
  EXPECT_GT(pushed.transform().position().x, pusher.transform().position().x + 0.9f);
  EXPECT_NEAR(pushed.transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyComponent, SwitchingKindKeepsMassAndStartsFallingFromRest) {
  SceneObject& b = box("Box", {0, 5, 0}, 0.3f, true);
  Rigidbody& rb = *b.getComponent<Rigidbody>();
  run(0.5);
  EXPECT_NEAR(b.transform().position().y, 5.0f, 1e-5f);  // held by its transform
  EXPECT_TRUE(world().isKinematic(rb.bodyId()));

  rb.setKinematic(false);
  rb.setVelocity({});
  run(0.5);
  EXPECT_LT(b.transform().position().y, 4.0f);
  EXPECT_FLOAT_EQ(rb.mass(), 0.3f);
  EXPECT_FLOAT_EQ(world().mass(rb.bodyId()), 0.3f);

  rb.setKinematic(true);
  float heldAt = b.transform().position().y;
  run(0.5);
  EXPECT_NEAR(b.transform().position().y, heldAt, 1e-4f);
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_FLOAT_EQ(rb.mass(), 0.3f);
}

TEST_F(RigidbodyComponent, PropertiesSetBeforeTheBodyExistsAreApplied) {
  SceneObject& o = engine.createObject("Late");
  o.transform().setPosition({0, 10, 0});
  auto& rb = o.addComponent<Rigidbody>();
  rb.setUseGravity(false);
  rb.setVelocity({1, 0, 0});
  rb.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
  o.addComponent<SphereCollider>();
  run(1.0);
  expectNear(o.transform().position(), {1, 10, 0}, 1e-3f);
  EXPECT_TRUE(world().ccd(rb.bodyId()));
  EXPECT_FALSE(world().gravityEnabled(rb.bodyId()));
}

TEST_F(RigidbodyComponent, MovingADynamicBodysTransformTeleportsIt) {
  SceneObject& b = box("Box", {0, 0, 0});
  b.getComponent<Rigidbody>()->setUseGravity(false);
  run(0.1);
  b.transform().setPosition({4, 2, 0});
  run(0.1);
  expectNear(b.getComponent<Rigidbody>()->position(), {4, 2, 0}, 1e-4f);
  expectNear(b.transform().position(), {4, 2, 0}, 1e-4f);
}

// Velocity after exactly one fixed step of each force mode on a 2 kg body without gravity.
TEST_F(RigidbodyComponent, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;
  } cases[] = {
      {ForceMode::Force, 10.0f * 0.02f / 2.0f},  // F dt / m
      {ForceMode::Acceleration, 10.0f * 0.02f},  // a dt
      {ForceMode::Impulse, 10.0f / 2.0f},        // J / m
      {ForceMode::VelocityChange, 10.0f},        // dv
  };
  float x = 0;
  for (const Case& c : cases) {
    SceneObject& b = box("Box", {x, 0, 0}, 2.0f);
    x += 5;
    Rigidbody& rb = *b.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.addForce({10, 0, 0}, c.mode);
    engine.frame(kStep);
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
    EXPECT_NEAR(rb.speed(), c.expectedSpeed, 1e-3f);
  }
}

TEST_F(RigidbodyComponent, ContinuousTorqueIsAppliedInsideTheStep) {
  SceneObject& b = box("Spinner", {0, 0, 0});
  Rigidbody& rb = *b.getComponent<Rigidbody>();
  rb.setUseGravity(false);
  rb.setAngularDrag(0);
  for (int i = 0; i < 10; ++i) {
    rb.addTorque({0, 1, 0});
    engine.frame(kStep);
  }
  // Unit cube, 1 kg: I = m (1 + 1) / 12 = 1/6; w = tau t / I = 1 * 0.2 * 6.
  EXPECT_NEAR(rb.angularVelocity().y, 1.2f, 0.01f);
  rb.addTorque({0, 2, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.angularVelocity().y, 3.2f, 0.01f);
}

TEST_F(RigidbodyComponent, ExplosionPushesAwayFromTheCentreFadingWithDistance) {
  struct Case {
    Vec3 at;
    float expectedSpeed;  // strength 10 as an impulse, radius 5, mass 1
  } cases[] = {{{2, 0, 0}, 6.0f}, {{0, 0, -4}, 2.0f}, {{6, 0, 0}, 0.0f}};
  for (const Case& c : cases) {
    SceneObject& b = box("Box", c.at + Vec3{0, 20, 0});
    Rigidbody& rb = *b.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.addExplosionForce(10, {0, 20, 0}, 5, 0, ForceMode::Impulse);
    EXPECT_NEAR(rb.speed(), c.expectedSpeed, 1e-3f);
    if (c.expectedSpeed > 0) {
      EXPECT_GT(dot(rb.velocity(), c.at), 0.0f);
    }
  }
  // The default mode is a force over one step: a fiftieth of the impulse.
  SceneObject& b = box("Box", {2, 40, 0});
  Rigidbody& rb = *b.getComponent<Rigidbody>();
  rb.setUseGravity(false);
  rb.addExplosionForce(10, {0, 40, 0}, 5);
  EXPECT_NEAR(rb.speed(), 6.0f * 0.02f, 1e-3f);
}

TEST_F(RigidbodyComponent, DisablingTheComponentRemovesTheBodyAndItsCollidersTurnStatic) {
  floor();
  SceneObject& b = box("Box", {0, 0.5f, 0});
  Rigidbody& rb = *b.getComponent<Rigidbody>();
  run(0.1);
  int bodies = world().bodyCount();
  rb.setEnabled(false);
  EXPECT_TRUE(rb.bodyId().isNull());
  run(0.1);
  // The box's collider is now a static body of its own: a ray still meets it.
  EXPECT_EQ(world().bodyCount(), bodies);
  auto hit = Physics::raycast(engine, Ray{{0, 5, 0}, {0, -1, 0}}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), b.getComponent<Collider>());
  EXPECT_FALSE(hit->rigidbody);

  b.setActive(false);
  run(0.02);
  EXPECT_EQ(world().bodyCount(), bodies - 1);
}

TEST_F(RigidbodyComponent, ClonesBuildBodiesOfTheirOwn) {
  floor();
  SceneObject& original = box("Box", {0, 3, 0});
  SceneObject& copy = engine.instantiate(original, Vec3{5, 3, 0}, Quat::identity());
  run(1.5);
  EXPECT_NE(copy.getComponent<Rigidbody>()->bodyId(), original.getComponent<Rigidbody>()->bodyId());
  expectNear(copy.transform().position(), {5, 0.5f, 0}, 0.02f);
  expectNear(original.transform().position(), {0, 0.5f, 0}, 0.02f);
}

}  // namespace
}  // namespace engine::test
