// Impulses, forces, torques and explosions, in a world without gravity so velocities are exact.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"

namespace engine {
namespace {

using test::kDt;

// Adds impulses, forces, torques and explosions to bodies and compares the resulting velocities
// with values worked out by hand. The fixture's world has no gravity and its balls no angular
// damping, so a velocity changes only by what the test adds. Impulses and explosions are read back
// at once, while forces and torques gather until the next step uses them up. expectNear compares
// vectors one component at a time and prints the label of the failing case.
void expectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// GoogleTest builds a new fixture for each test, so bodies made in one are not present in the
// next.
class ForcesTest : public ::testing::Test {
 protected:
  // A 2 kg ball of radius 0.5: inertia 2/5 m r^2 = 0.2 about every axis.
  BodyId ball(Vec3 at = {}, float mass = 2.0f) {
    return world.createBody({.position = at, .mass = mass, .angularDamping = 0, .shapes = {ShapeDef::sphere(0.5f)}});
  }
  PhysicsWorld world{{.gravity = {0, 0, 0}}};
};

TEST_F(ForcesTest, ImpulseChangesVelocityByImpulseOverMass) {
  const Vec3 j{3.0f, 0.0f, -1.5f};
  for (float mass : {0.3f, 2.0f, 10.0f}) {
    // Bodies from earlier rounds stay in the world, so the balls go to x = 3, 20 and 100, out of
    // each other's way.
    BodyId b = ball({mass * 10, 0, 0}, mass);
    world.addImpulse(b, j);
    expectNear(world.linearVelocity(b), j / mass, 1e-5f, "at once");
    world.step(kDt);
    expectNear(world.linearVelocity(b), j / mass, 1e-5f, "after a step");
    EXPECT_NEAR(world.speed(b), j.magnitude() / mass, 1e-5f);
  }
}

TEST_F(ForcesTest, ImpulseWakesASleepingBody) {
  BodyId b = ball();
  world.sleep(b);
  ASSERT_TRUE(world.isSleeping(b));
  world.addImpulse(b, {0, 0, 4});
  EXPECT_FALSE(world.isSleeping(b));
  world.step(kDt);
  // 4 / 2 kg gives 2 m/s, so one step moves it 2 * kDt. A body still asleep would have stayed at
  // 0.
  EXPECT_NEAR(world.position(b).z, 2.0f * kDt, 1e-4f);
}

TEST_F(ForcesTest, ImpulseAtPointAlsoSpins) {
  BodyId b = ball();
  // r x j = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0); w = that / 0.2.
  world.addImpulseAtPoint(b, {0, 0, 1}, {0.5f, 0, 0});
  expectNear(world.linearVelocity(b), {0, 0, 0.5f}, 1e-5f);
  expectNear(world.angularVelocity(b), {0, -2.5f, 0}, 1e-4f);
}

TEST_F(ForcesTest, ForceAndTorqueAddedBetweenStepsActOverTheNextStep) {
  BodyId b = ball();
  world.addTorque(b, {0, 2, 0});
  world.addTorque(b, {0, 2, 0});
  world.addForce(b, {6, 0, 0});
  EXPECT_EQ(world.angularVelocity(b).y, 0.0f) << "continuous: nothing happens before the step";
  world.step(kDt);
  // The two torques add up to 4, and 4 / 0.2 is 20 rad/s^2 over one step. Had the second call
  // replaced the first, the result would be half of this.
  expectNear(world.angularVelocity(b), {0, 4.0f * kDt / 0.2f, 0}, 1e-4f);
  expectNear(world.linearVelocity(b), {6.0f * kDt / 2.0f, 0, 0}, 1e-5f);
  world.step(kDt);
  expectNear(world.angularVelocity(b), {0, 4.0f * kDt / 0.2f, 0}, 1e-4f, "applied once, then cleared");
  expectNear(world.linearVelocity(b), {6.0f * kDt / 2.0f, 0, 0}, 1e-5f);
}

TEST_F(ForcesTest, ForcesDoNotMoveKinematicOrStaticBodies) {
  BodyId k = world.createBody({.kinematic = true, .shapes = {ShapeDef::sphere(0.5f)}});
  // Mass 0 is what makes this body static; the one before it is kinematic by its flag.
  BodyId s = world.createBody({.position = {5, 0, 0}, .mass = 0, .shapes = {ShapeDef::sphere(0.5f)}});
  for (BodyId b : {k, s}) {
    world.addForce(b, {100, 0, 0});
    world.addImpulse(b, {100, 0, 0});
    world.addTorque(b, {0, 100, 0});
  }
  test::run(world, 0.2f);
  expectNear(world.position(k), {0, 0, 0}, 1e-6f);
  expectNear(world.position(s), {5, 0, 0}, 1e-6f);
  expectNear(world.angularVelocity(k), {0, 0, 0}, 1e-6f);
}

TEST_F(ForcesTest, ExplosionPushesAwayWithLinearFalloff) {
  // Within the radius the impulse is strength * (1 - distance / radius): at 2 of 5 it is 0.6 of
  // the strength, at 4 of 5 it is 0.2. upwards bends only the direction: the lifted body keeps the
  // factor 0.4 of its true distance 3, but is pushed along (3, 2, 0) / sqrt(13). A radius of 0
  // turns the falloff off.
  struct Case {
    const char* name;
    Vec3 body;
    float radius;
    float upwards;
    Vec3 expectedImpulse;
  };
  const float s = 10.0f;
  const float r13 = std::sqrt(13.0f);
  const Case cases[] = {
      {"near", {2, 0, 0}, 5, 0, {s * 0.6f, 0, 0}},
      {"far side", {0, 0, -4}, 5, 0, {0, 0, -s * 0.2f}},
      {"at the radius", {5, 0, 0}, 5, 0, {0, 0, 0}},
      {"beyond", {6, 1, 0}, 5, 0, {0, 0, 0}},
      {"lifted", {3, 0, 0}, 5, 2, Vec3{3, 2, 0} * (s * 0.4f / r13)},
      {"no radius: full strength", {20, 0, 0}, 0, 0, {s, 0, 0}},
  };
  // The loop has to bind by reference, because a case's index is worked out from its address in
  // the array.
  for (const Case& c : cases) {
    // Each body far from the others' paths; the explosion is placed relative to it.
    Vec3 origin{0, 0, 100.0f * static_cast<float>(&c - cases)};
    BodyId b = ball(origin + c.body);
    world.addExplosionForce(b, s, origin, c.radius, c.upwards);
    // The balls weigh 2 kg, so the velocity is half the impulse. No step is run, so the bodies
    // stay where they were placed.
    expectNear(world.linearVelocity(b), c.expectedImpulse / 2.0f, 1e-4f, c.name);
  }
}

}  // namespace
}  // namespace engine
