// Ray casts, layers, shapes of compound bodies, disabled collision.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

using test::run;

// The boxes stand one behind the other on the ray, so a mask that skips the near one must let the
// ray through to the far one. No step is run first: bodies can be hit as soon as they are created.
TEST(PhysicsRaycast, HitsOnlyLayersInTheMask) {
  PhysicsWorld world;
  BodyId nearBox = world.createBody({.position = {0, 0, 2}, .mass = 0, .layer = 3, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  BodyId farBox = world.createBody({.position = {0, 0, 5}, .layer = 5, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  struct Case {
    uint32_t mask;
    float maxDistance;
    BodyId expected;  // null: no hit
    float distance;
  };
  // The faces turned to the origin lie at 2 - 0.5 = 1.5 and 5 - 0.5 = 4.5, so a ray that ends at 4
  // misses the far box even with its layer in the mask.
  const Case cases[] = {
      {~0u, 100, nearBox, 1.5f},
      {1u << 3, 100, nearBox, 1.5f},
      {1u << 5, 100, farBox, 4.5f},
      {(1u << 5) | (1u << 9), 100, farBox, 4.5f},
      {1u << 7, 100, {}, 0},
      {1u << 5, 4.0f, {}, 0},
      {0, 100, {}, 0},
  };
  for (const Case& c : cases) {
    // The direction has length 3, yet the distance limit and the reported distance are both in
    // world units, not multiples of it.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 3}, c.maxDistance, c.mask);
    if (c.expected.isNull()) {
      EXPECT_FALSE(hit) << "mask " << c.mask;
      continue;
    }
    ASSERT_TRUE(hit) << "mask " << c.mask;
    EXPECT_EQ(hit->body, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
}

TEST(PhysicsLayers, CollisionMatrixLetsLayersPassThroughEachOther) {
  PhysicsWorld world;
  world.setLayersCollide(3, 4, false);
  // Set as (3, 4) and asked as (4, 3): the matrix is symmetric, and a layer's entry with itself is
  // not affected.
  EXPECT_FALSE(world.layersCollide(4, 3));
  EXPECT_TRUE(world.layersCollide(3, 3));
  // The layer 3 sphere drops through this floor and rests on the one at -5, its centre a radius
  // higher at -4.5. The layer 2 sphere shows that this floor still stops others.
  BodyId upper = test::makeFloor(world, 0.0f, 4);
  test::makeFloor(world, -5.0f, 0);
  BodyId passing = world.createBody({.position = {0, 1, 0}, .layer = 3, .shapes = {ShapeDef::sphere(0.5f)}});
  BodyId landing = world.createBody({.position = {3, 1, 0}, .layer = 2, .shapes = {ShapeDef::sphere(0.5f)}});
  run(world, 3.0f);
  EXPECT_NEAR(world.position(passing).y, -4.5f, 0.02f);
  EXPECT_NEAR(world.position(landing).y, 0.5f, 0.02f);
  // Rays ignore the matrix: only the mask counts.
  auto hit = world.raycast({0, 5, 0}, Vec3::down(), 10, 1u << 4);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, upper);

  // Turning the pair back on applies to bodies that already exist.
  world.setLayersCollide(3, 4, true);
  // The sphere lies below the upper floor by now, so it has to be lifted above it again to be able
  // to land there.
  world.setPose(passing, {0, 1, 0}, Quat::identity());
  run(world, 2.0f);
  EXPECT_NEAR(world.position(passing).y, 0.5f, 0.02f);
}

TEST(PhysicsShapes, CompoundBodyReportsWhichShapeWasHitAndDisabledShapesAreSkipped) {
  PhysicsWorld world;
  Vec3 at{0, 0, 0};
  BodyId body = world.createBody({.position = at,
                                  .mass = 0,
                                  .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f}).at({-1, 0, 0}),
                                             ShapeDef::sphere(0.5f).at({1, 0, 0})}});
  // Returns the index of the shape under x, or -1 for a miss. The box and the sphere both reach up
  // to y = 0.5 at their centres, so one height check fits both.
  auto shapeHitAt = [&](float x) -> int {
    auto hit = world.raycast({x, 5, 0}, Vec3::down(), 10);
    if (!hit) return -1;
    EXPECT_EQ(hit->body, body);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    return hit->shapeIndex;
  };
  EXPECT_EQ(shapeHitAt(-1), 0);
  EXPECT_EQ(shapeHitAt(1), 1);
  world.setShapeEnabled(body, 1, false);
  EXPECT_FALSE(world.shapeEnabled(body, 1));
  EXPECT_EQ(shapeHitAt(-1), 0);
  EXPECT_EQ(shapeHitAt(1), -1);
  world.setShapeEnabled(body, 0, false);
  EXPECT_EQ(shapeHitAt(-1), -1);
  // Shape 1 still answers as 1 while shape 0 is off: switching a shape off does not renumber the
  // others.
  world.setShapeEnabled(body, 1, true);
  EXPECT_EQ(shapeHitAt(1), 1);
  EXPECT_EQ(shapeHitAt(-1), -1);
  // The body has shapes 0 and 1, so 2 is the first index past the end.
  EXPECT_THROW(world.setShapeEnabled(body, 2, true), std::out_of_range);
}

TEST(PhysicsShapes, CompoundCentreOfMassIsTheMassCentroidAndPosesStayInTheBodyFrame) {
  PhysicsWorld world{{.gravity = {0, 0, 0}}};
  // 1 m^3 box at x = -1, sphere of radius 0.5 (0.5236 m^3) at x = +1, mass spread by volume.
  Quat turn = Quat::angleAxis(90, Vec3::up());
  BodyId body = world.createBody({.position = {2, 3, 4},
                                  .rotation = turn,
                                  .angularDamping = 0,
                                  .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f}).at({-1, 0, 0}),
                                             ShapeDef::sphere(0.5f).at({1, 0, 0})}});
  const float sphereVolume = 4.0f / 3.0f * 3.14159265f * 0.125f;
  // Each shape counts with its volume times its x: (-1 + 0.5236) / (1 + 0.5236) is about -0.313,
  // on the heavier box's side. The offset is in the body's frame, so it is turned before the
  // position is added.
  const float comX = (-1.0f + sphereVolume) / (1.0f + sphereVolume);
  Vec3 expectedCom = Vec3{2, 3, 4} + turn * Vec3{comX, 0, 0};
  EXPECT_NEAR(distance(world.centerOfMass(body), expectedCom), 0.0f, 1e-4f);
  EXPECT_NEAR(distance(world.position(body), {2, 3, 4}), 0.0f, 1e-5f);
  EXPECT_TRUE(world.rotation(body) == turn);

  // Spinning about the centre of mass moves the body's origin around it.
  world.setAngularVelocity(body, {0, 3.14159265f, 0});
  test::run(world, 1.0f);
  EXPECT_NEAR(distance(world.centerOfMass(body), expectedCom), 0.0f, 1e-3f);
  Vec3 originNow = world.position(body);
  EXPECT_NEAR(distance(originNow, expectedCom), std::fabs(comX), 1e-3f);
  EXPECT_NEAR(distance(originNow, {2, 3, 4}), 2.0f * std::fabs(comX), 2e-3f) << "half a turn";
}

// Switching off the whole body and switching off its only shape must look the same from outside,
// so both go through the same steps.
TEST(PhysicsShapes, DisabledCollisionNeitherCollidesNorIsHit) {
  enum class Off { Body, OnlyShape };
  for (Off off : {Off::Body, Off::OnlyShape}) {
    PhysicsWorld world;
    test::makeFloor(world);
    BodyId box = world.createBody({.position = {0, 1, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
    if (off == Off::Body) {
      world.setCollisionEnabled(box, false);
    } else {
      world.setShapeEnabled(box, 0, false);
    }
    // The ray passes the box and goes on to the floor, so there is a hit, only not on the box.
    auto hit = world.raycast({0, 5, 0}, Vec3::down(), 10);
    ASSERT_TRUE(hit);
    EXPECT_NE(hit->body, box);
    run(world, 1.0f);
    EXPECT_LT(world.position(box).y, -2.0f) << "it falls through the floor";
    EXPECT_TRUE(world.contactsBegun().empty());

    // The fall left the box under the floor and still moving, so pose and speed are both reset
    // before collision comes back on.
    world.setPose(box, {0, 1, 0}, Quat::identity());
    world.setLinearVelocity(box, {0, 0, 0});
    if (off == Off::Body) {
      world.setCollisionEnabled(box, true);
    } else {
      world.setShapeEnabled(box, 0, true);
    }
    run(world, 2.0f);
    EXPECT_NEAR(world.position(box).y, 0.5f, 0.02f) << "and lands once collision is back on";
  }
}

}  // namespace
}  // namespace engine
