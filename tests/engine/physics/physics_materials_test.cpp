// Surfaces: friction and bounciness per shape, averaged between the two sides of a contact.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"

namespace engine {
namespace {

using test::kDt;

BodyId floorWith(PhysicsWorld& world, PhysicsMaterial m) {
  return world.createBody({.position = {0, -0.5f, 0}, .mass = 0, .shapes = {ShapeDef::box({50, 0.5f, 50}).with(m)}});
}

TEST(PhysicsMaterials, FrictionIsTheAverageOfBothSides) {
  struct Case {
    const char* name;
    float boxFriction, floorFriction;
    bool stops;
  };
  // Bullet's own rule multiplies the two sides, which would make "one side smooth" slide forever.
  const Case cases[] = {
      {"both smooth", 0, 0, false},
      {"one side rough", 0, 0.8f, true},
      {"both default", 0.6f, 0.6f, true},
  };
  for (const Case& c : cases) {
    PhysicsWorld world;
    floorWith(world, {.staticFriction = c.floorFriction, .dynamicFriction = c.floorFriction});
    BodyId box = world.createBody(
        {.position = {0, 0.5f, 0},
         .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f}).with({.staticFriction = c.boxFriction, .dynamicFriction = c.boxFriction})}});
    test::run(world, 0.2f);  // settle onto the floor
    world.setLinearVelocity(box, {3, 0, 0});
    test::run(world, 1.0f);
    if (c.stops) {
      // The averaged coefficient brakes 3 m/s over v^2 / (2 mu g).
      float mu = 0.5f * (c.boxFriction + c.floorFriction);
      EXPECT_LT(world.speed(box), 0.05f) << c.name;
      EXPECT_NEAR(world.position(box).x, 9.0f / (2.0f * mu * 9.81f), 0.15f) << c.name;
    } else {
      EXPECT_NEAR(world.linearVelocity(box).x, 3.0f, 0.05f) << c.name;
    }
  }
}

// A body given a grip in play brakes by it, averaged with the floor's like its own, and slides
// on its own material again once it is given back.
TEST(PhysicsMaterials, AGripSetInPlayBrakesUntilTheShapesOwnFrictionIsBack) {
  PhysicsWorld world;
  floorWith(world, {.staticFriction = 0.6f, .dynamicFriction = 0.6f});
  BodyId box = world.createBody({.position = {0, 0.5f, 0},
                                 .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f}).with({.staticFriction = 0, .dynamicFriction = 0})}});
  test::run(world, 0.2f);
  auto slide = [&] {
    float from = world.position(box).x;
    world.setLinearVelocity(box, {3, 0, 0});
    test::run(world, 2.0f);
    return world.position(box).x - from;
  };
  EXPECT_NEAR(slide(), 9.0f / (2.0f * 0.3f * 9.81f), 0.15f) << "its own smooth shape against the floor";
  world.setFriction(box, 1.4f);
  EXPECT_NEAR(slide(), 9.0f / (2.0f * 1.0f * 9.81f), 0.15f) << "gripping: (1.4 + 0.6) / 2";
  world.restoreFriction(box);
  EXPECT_NEAR(slide(), 9.0f / (2.0f * 0.3f * 9.81f), 0.15f) << "its own again";
  EXPECT_THROW(world.setFriction(box, -1), std::invalid_argument);
}

TEST(PhysicsMaterials, BouncinessIsTheAverageOfBothSides) {
  struct Case {
    float ball, floor;
    float expectedRestitution;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 0.5f}, {0.8f, 0.8f, 0.8f}};
  for (const Case& c : cases) {
    PhysicsWorld world;
    floorWith(world, {.bounciness = c.floor});
    BodyId ball = world.createBody({.position = {0, 2.25f, 0}, .linearDamping = 0,
                                    .shapes = {ShapeDef::sphere(0.25f).with({.bounciness = c.ball})}});
    // Fall 2 m, then the highest point after the bounce: e^2 * 2 m above the floor contact.
    float peak = 0;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
      world.step(kDt);
      if (!world.contactsBegun().empty()) bounced = true;
      if (bounced) peak = std::max(peak, world.position(ball).y - 0.25f);
    }
    ASSERT_TRUE(bounced);
    float e = c.expectedRestitution;
    EXPECT_NEAR(peak, e * e * 2.0f, 0.12f) << "ball " << c.ball << " floor " << c.floor;
  }
}

TEST(PhysicsMaterials, DampingFromDragMatchesADragCoefficient) {
  PhysicsWorld world{{.gravity = {0, 0, 0}}};
  const float drag = 2.0f;
  BodyId b = world.createBody({.linearDamping = dampingFromDrag(drag, kDt), .shapes = {ShapeDef::sphere(0.5f)}});
  world.setLinearVelocity(b, {10, 0, 0});
  world.step(kDt);
  EXPECT_NEAR(world.linearVelocity(b).x, 10.0f / (1.0f + drag * kDt), 1e-3f);
  EXPECT_EQ(dampingFromDrag(0, kDt), 0.0f);
}

}  // namespace
}  // namespace engine
