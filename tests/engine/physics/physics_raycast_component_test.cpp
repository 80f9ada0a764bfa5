// Ray casts against colliders: layer masks, what a hit reports, disabled colliders.
#include "physics_scene_fixture.h"

namespace engine::test {
namespace {

using SceneRaycast = PhysicsScene;

const Ray kDown{{0, 10, 0}, {0, -1, 0}};

TEST_F(SceneRaycast, LayerMaskChoosesWhatTheRayCanHit) {
  // Three boxes stacked under the ray: layers 0 (top), 8, 9 (bottom).
  SceneObject& top = staticBox("Top", {0, 4, 0}, {1, 1, 1});
  SceneObject& middle = box("Middle", {0, 2, 0});
  middle.setLayer(8);
  middle.getComponent<Rigidbody>()->setKinematic(true);
  SceneObject& bottom = staticBox("Bottom", {0, 0, 0}, {1, 1, 1});
  bottom.setLayer(9);
  struct Case {
    uint32_t mask;
    SceneObject* expected;
    float distance;
  } cases[] = {
      {~0u, &top, 5.5f},
      {1u << 0, &top, 5.5f},
      {(1u << 8) | (1u << 9), &middle, 7.5f},
      {1u << 9, &bottom, 9.5f},
      {1u << 3, nullptr, 0},
  };
  for (const Case& c : cases) {
    auto hit = Physics::raycast(engine, kDown, 20, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.mask;
      continue;
    }
    ASSERT_TRUE(hit) << c.mask;
    EXPECT_EQ(&hit->collider->object(), c.expected) << c.mask;
    EXPECT_EQ(hit->transform, &c.expected->transform());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    expectNear(hit->point, {0, 10 - c.distance, 0}, 1e-3f);
    expectNear(hit->normal, {0, 1, 0}, 1e-3f);
    EXPECT_EQ(hit->rigidbody.get(), c.expected->getComponent<Rigidbody>());
  }
  // Too short a ray reaches nothing.
  EXPECT_FALSE(Physics::raycast(engine, kDown, 5.0f));
}

TEST_F(SceneRaycast, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
  SceneObject& target = staticBox("Target", {0, 0, 0}, {1, 1, 1});
  ASSERT_TRUE(Physics::raycast(engine, kDown, 20, 1u));
  target.setLayer(5);
  engine.frame(kStep);
  EXPECT_FALSE(Physics::raycast(engine, kDown, 20, 1u));
  EXPECT_TRUE(Physics::raycast(engine, kDown, 20, 1u << 5));
}

TEST_F(SceneRaycast, DisabledCollidersAreNotHit) {
  // A static collider, a body's own collider and a body's child collider, each switched off
  // and on again, by the component and by its object.
  SceneObject& plain = staticBox("Plain", {0, 0, 0}, {1, 1, 1});
  SceneObject& body = box("Body", {3, 0, 0}, 1, true);
  SceneObject& holder = box("Holder", {6, 3, 0}, 1, true);
  holder.getComponent<Collider>()->setEnabled(false);
  SceneObject& child = staticBox("Child", {6, 0, 0}, {1, 1, 1}, &holder.transform());
  struct Case {
    SceneObject* object;
    float x;
  } cases[] = {{&plain, 0}, {&body, 3}, {&child, 6}};
  for (const Case& c : cases) {
    Ray ray{{c.x, 10, 0}, {0, -1, 0}};
    Collider& collider = *c.object->getComponent<Collider>();
    auto hit = Physics::raycast(engine, ray, 20);
    ASSERT_TRUE(hit) << c.object->name();
    EXPECT_EQ(hit->collider.get(), &collider);

    collider.setEnabled(false);
    EXPECT_FALSE(Physics::raycast(engine, ray, 20)) << c.object->name();
    collider.setEnabled(true);
    EXPECT_TRUE(Physics::raycast(engine, ray, 20)) << c.object->name();

    c.object->setActive(false);
    EXPECT_FALSE(Physics::raycast(engine, ray, 20)) << c.object->name();
    c.object->setActive(true);
    EXPECT_TRUE(Physics::raycast(engine, ray, 20)) << c.object->name();
  }
  // The child's hit reports the body it belongs to.
  auto hit = Physics::raycast(engine, Ray{{6, 10, 0}, {0, -1, 0}}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody.get(), holder.getComponent<Rigidbody>());
}

TEST_F(SceneRaycast, DestroyedCollidersLeaveNothingBehind) {
  SceneObject& body = box("Body", {0, 0, 0}, 1, true);
  SceneObject& extra = staticBox("Extra", {0, 2, 0}, {1, 1, 1}, &body.transform());
  ASSERT_EQ(Physics::raycast(engine, kDown, 20)->collider.get(), extra.getComponent<Collider>());
  engine.destroy(&extra);
  engine.frame(kStep);
  auto hit = Physics::raycast(engine, kDown, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), body.getComponent<Collider>());
  EXPECT_EQ(world().shapeCount(body.getComponent<Rigidbody>()->bodyId()), 1);

  // The whole body with a child collider, then a ragdoll: children go first, then their body.
  staticBox("Extra", {0, 2, 0}, {1, 1, 1}, &body.transform());
  SceneObject& ragdoll = engine.loadPrefab(KA_TEST_DATA "/physics/ragdoll.json");
  run(0.1);
  engine.destroy(&body);
  engine.destroy(&ragdoll);
  run(0.1);
  EXPECT_FALSE(Physics::raycast(engine, kDown, 20));
  EXPECT_EQ(world().bodyCount(), 0);
  EXPECT_EQ(world().jointCount(), 0);
}

TEST_F(SceneRaycast, ScaleChangesReshapeCollidersAtTheNextStep) {
  SceneObject& wall = staticBox("Wall", {0, 0, 0}, {1, 1, 1});
  SceneObject& body = box("Body", {0, 0, 10}, 1, true);
  const Ray past{{0.9f, 10, 0}, {0, -1, 0}};
  const Ray pastBody{{0.9f, 10, 10}, {0, -1, 0}};
  EXPECT_FALSE(Physics::raycast(engine, past, 20));
  EXPECT_FALSE(Physics::raycast(engine, pastBody, 20));
  wall.transform().setLocalScale({2, 1, 1});
  body.transform().setLocalScale({2, 1, 1});
  run(0.04);  // the static one at the next step, the body at the one after
  EXPECT_TRUE(Physics::raycast(engine, past, 20));
  EXPECT_TRUE(Physics::raycast(engine, pastBody, 20));
}

TEST_F(SceneRaycast, ColliderMaterialsSetTheBounce) {
  // Bounciness mixes as the mean of the two surfaces: 0.5 for the bouncy ball, 0 for the other.
  auto bouncy = std::make_shared<PhysicsMaterialAsset>();
  bouncy->bounciness = 1.0f;
  auto dead = std::make_shared<PhysicsMaterialAsset>();
  dead->bounciness = 0.0f;
  floor();
  SceneObject* balls[2];
  for (int i = 0; i < 2; ++i) {
    SceneObject& ball = engine.createObject("Ball");
    ball.transform().setPosition({i * 3.0f, 3, 0});
    ball.addComponent<Rigidbody>();
    ball.addComponent<SphereCollider>().setMaterial(i == 0 ? bouncy : dead);
    balls[i] = &ball;
  }
  run(0.8);  // both have landed (after about 0.71 s)
  float peaks[2] = {0, 0};
  for (int f = 0; f < 50; ++f) {
    engine.frame(kStep);
    for (int i = 0; i < 2; ++i) peaks[i] = std::max(peaks[i], balls[i]->transform().position().y);
  }
  EXPECT_GT(peaks[0], 0.9f);  // a 7 m/s landing thrown back at 3.5 m/s rises about 0.6 m
  EXPECT_LT(peaks[1], 0.6f);
}

TEST(PhysicsMaterialFiles, LoadFromContentAndRefuseBadOnes) {
  Engine e(EngineConfig{.contentRoot = KA_TEST_DATA "/physics"});
  auto ice = AssetTraits<PhysicsMaterialAsset>::load(e, "ice");
  EXPECT_EQ(ice->name, "ice");
  EXPECT_FLOAT_EQ(ice->staticFriction, 0.1f);
  EXPECT_FLOAT_EQ(ice->dynamicFriction, 0.05f);
  EXPECT_FLOAT_EQ(ice->bounciness, 0.0f);
  EXPECT_EQ(AssetTraits<PhysicsMaterialAsset>::load(e, "ice"), ice);  // cached for the run
  for (const char* bad : {"missing", "negative_friction", "not_json"}) {
    try {
      AssetTraits<PhysicsMaterialAsset>::load(e, bad);
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& err) {
      EXPECT_NE(std::string(err.what()).find(bad), std::string::npos) << err.what();
    }
  }
}

}  // namespace
}  // namespace engine::test
