// Bodies falling, resting, sleeping; handles; bad definitions.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <stdexcept>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

using test::kDt;
using test::run;

// One drop onto a floor whose top is at y = 0. The sizes are half extents, so a halfSize of 0.1 is
// a box 0.2 wide.
struct DropCase {
  const char* name;
  float halfSize;
  float dropHeight;
  float floorHalfThickness;
  bool ccd;
  bool rests;  // false: the fixture is fast enough to tunnel without CCD
};
// Test names and listings show the case by its name, not as bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class FallingBoxTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(FallingBoxTest, LandsOnTheStaticFloorAndRests) {
  const DropCase& c = GetParam();
  PhysicsWorld world;
  test::makeFloor(world, 0.0f, 0, c.floorHalfThickness);
  float h = c.halfSize;
  BodyId box = world.createBody({.position = {0, c.dropHeight, 0}, .ccd = c.ccd, .shapes = {ShapeDef::box({h, h, h})}});
  run(world, 7.0f);
  if (c.rests) {
    // A resting box has its centre one half size above the floor's top: 0.5 for the gentle case.
    EXPECT_NEAR(world.position(box).y, h, 0.02f);
    EXPECT_LT(world.speed(box), 0.05f);
    EXPECT_TRUE(world.isSleeping(box));
  } else {
    // The thin floor ends at y = -0.1, so a centre below -1 means the box went through it.
    EXPECT_LT(world.position(box).y, -1.0f);
  }
}

// The two fast cases differ only in the ccd flag, so the tunnelling one proves that the drop
// really needs it. A 60 m fall ends near 34 m/s without drag; a step of 1/60 s then covers about
// 0.57 m, more than box and floor together (0.3 m).
INSTANTIATE_TEST_SUITE_P(Drops, FallingBoxTest,
                         ::testing::Values(DropCase{"gentle", 0.5f, 3.0f, 0.5f, false, true},
                                           DropCase{"fastWithCcd", 0.1f, 60.0f, 0.05f, true, true},
                                           DropCase{"fastWithoutCcdTunnels", 0.1f, 60.0f, 0.05f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBodies, MovedBodiesListsAwakeDynamicBodiesOnly) {
  PhysicsWorld world;
  BodyId floor = test::makeFloor(world);
  BodyId box = world.createBody({.position = {0, 1, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  // Kinematic and never given a new pose, so it must stay off the list like the static floor.
  BodyId held = world.createBody({.position = {3, 1, 0}, .kinematic = true, .shapes = {ShapeDef::sphere(0.5f)}});
  world.step(kDt);
  const auto& moved = world.movedBodies();
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_TRUE(std::find(moved.begin(), moved.end(), box) != moved.end());
  EXPECT_TRUE(std::find(moved.begin(), moved.end(), floor) == moved.end());
  EXPECT_TRUE(std::find(moved.begin(), moved.end(), held) == moved.end());
  EXPECT_LT(world.position(box).y, 1.0f);

  run(world, 4.0f);
  ASSERT_TRUE(world.isSleeping(box));
  // Asked for again after the run: a body that has gone to sleep drops off the list.
  EXPECT_TRUE(world.movedBodies().empty());
}

TEST(PhysicsBodies, StaleIdIsDetectedAfterDestroy) {
  PhysicsWorld world;
  BodyId a = world.createBody({.position = {0, 1, 0}, .shapes = {ShapeDef::sphere(0.2f)}});
  BodyId b = world.createBody({.position = {0, 2, 0}, .shapes = {ShapeDef::sphere(0.2f)}});
  // Both anchors meet at y = 1.5 (1 + 0.5 and 2 - 0.5), so the joint starts without any error to
  // pull in.
  JointId j = world.createHingeJoint({.bodyA = a, .bodyB = b, .frameA = {{0, 0.5f, 0}}, .frameB = {{0, -0.5f, 0}}});
  world.step(kDt);

  EXPECT_TRUE(world.destroyBody(a));
  EXPECT_FALSE(world.isValid(a));
  EXPECT_FALSE(world.isValid(j)) << "joints go with their bodies";
  EXPECT_EQ(world.jointCount(), 0);
  EXPECT_TRUE(world.isValid(b));
  // Destroying through a stale id reports false and does not throw; the same holds for the joint
  // that went with its body.
  EXPECT_FALSE(world.destroyBody(a));
  EXPECT_FALSE(world.destroyJoint(j));

  BodyId c = world.createBody({.position = {5, 1, 0}, .shapes = {ShapeDef::sphere(0.2f)}});
  EXPECT_EQ(c.index1, a.index1) << "the slot is reused";
  // The index alone is equal, so comparing ids must take in more than the slot.
  EXPECT_NE(c, a);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_TRUE(world.isValid(c));
  EXPECT_FALSE(world.destroyBody(a)) << "a stale id must not destroy the slot's new body";
  EXPECT_TRUE(world.isValid(c));
  EXPECT_FALSE(world.isValid(BodyId{}));
  EXPECT_EQ(world.bodyCount(), 2);
  world.step(kDt);
  // The new body keeps its own place at x = 5 and takes over nothing from the old one at x = 0.
  EXPECT_NEAR(world.position(c).x, 5.0f, 1e-4f);
}

TEST(PhysicsBodies, BadDefinitionsAreRefused) {
  struct Case {
    const char* name;
    BodyDef def;
  };
  // Apart from the empty definition, each case spoils a single field, so the refusal can be traced
  // to it.
  const Case cases[] = {
      {"no shapes", {}},
      {"zero box", {.shapes = {ShapeDef::box({0.5f, 0, 0.5f})}}},
      {"negative radius", {.shapes = {ShapeDef::sphere(-1)}}},
      {"negative capsule height", {.shapes = {ShapeDef::capsule(0.2f, -0.1f)}}},
      {"layer 32", {.layer = 32, .shapes = {ShapeDef::sphere(1)}}},
      {"negative mass", {.mass = -1, .shapes = {ShapeDef::sphere(1)}}},
      {"nan position", {.position = {NAN, 0, 0}, .shapes = {ShapeDef::sphere(1)}}},
  };
  PhysicsWorld world;
  for (const Case& c : cases) EXPECT_THROW(world.createBody(c.def), std::invalid_argument) << c.name;
  // A refused definition must leave no half-made body behind.
  EXPECT_EQ(world.bodyCount(), 0);
  EXPECT_THROW(world.step(0), std::invalid_argument);
  EXPECT_THROW(world.setLayersCollide(0, 32, false), std::invalid_argument);

  BodyId floor = test::makeFloor(world);
  // A static body cannot be switched to kinematic. EXPECT_THROW also accepts derived types, and
  // std::invalid_argument is one of std::logic_error.
  EXPECT_THROW(world.setKinematic(floor, true), std::logic_error);
  // Zero mass is accepted while the body is kinematic but refused once it would become dynamic;
  // the failed switch leaves it kinematic.
  BodyId massless = world.createBody({.mass = 0, .kinematic = true, .shapes = {ShapeDef::sphere(1)}});
  EXPECT_THROW(world.setKinematic(massless, false), std::invalid_argument);
  EXPECT_TRUE(world.isKinematic(massless));
}

TEST(PhysicsBodies, CapsuleHelpersFollowTheirConventions) {
  ShapeDef bullet = ShapeDef::capsule(0.25f, 1.0f);
  // The height excludes the round caps: 1.5 - 2 * 0.25 = 1.0, the same as the first capsule.
  ShapeDef total = ShapeDef::capsuleTotalHeight(0.25f, 1.5f);
  EXPECT_FLOAT_EQ(total.height, bullet.height);
  // 0.6 - 2 * 0.5 would be -0.4; it is clamped to 0, which leaves a sphere.
  EXPECT_FLOAT_EQ(ShapeDef::capsuleTotalHeight(0.5f, 0.6f).height, 0.0f);

  // The capsule's full length is height + 2 radius: a ray down the axis meets its top there.
  PhysicsWorld world;
  BodyId c = world.createBody({.position = {0, 0, 0}, .mass = 0, .shapes = {total}});
  // The ray runs from y = 5 down to y = -5, and no step is needed before it can find the new body.
  auto hit = world.raycast({0, 5, 0}, Vec3::down(), 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, c);
  // Half the height plus one radius: 0.5 + 0.25 = 0.75.
  EXPECT_NEAR(hit->point.y, 0.75f, 1e-3f);
}

}  // namespace
}  // namespace engine
