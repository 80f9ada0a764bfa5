// Kinematic bodies: switching kind, and moving by targets.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

using test::kDt;
using test::run;

// Switches a body between kinematic and dynamic, and drives a kinematic one by targets, to see
// that filtering, mass, contacts and velocity stay right. The first test takes one body through
// kinematic, dynamic, kinematic and dynamic again in the same world, so each phase starts from
// where the last one left it. Rays limited to one layer check that the body can still be found
// there after a switch. The second test sets a new target before each step, then stops, then
// teleports.
constexpr int kFloorLayer = 1;
constexpr int kBodyLayer = 2;
constexpr int kShelfLayer = 6;  // does not collide with kBodyLayer

TEST(PhysicsKinematic, SwitchingKeepsLayerFilteringAndTheBodyStillMoves) {
  PhysicsWorld world;
  world.setLayersCollide(kBodyLayer, kShelfLayer, false);
  test::makeFloor(world, 0.0f, kFloorLayer);
  BodyId shelf = world.createBody(
      {.position = {0, 2, 0}, .mass = 0, .layer = kShelfLayer, .shapes = {ShapeDef::box({2, 0.05f, 2})}});
  BodyId body = world.createBody({.position = {0, 3, 0},
                                  .mass = 2.5f,
                                  .kinematic = true,
                                  .layer = kBodyLayer,
                                  .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  // Finds the body's upper face with a ray from above that sees only its layer. A miss returns
  // -100, which also fails the caller's height check. It works only while nothing else of that
  // layer is above the body, so it is not used once the ball has been dropped.
  auto topOfBody = [&] {
    auto hit = world.raycast({0, 10, 0}, Vec3::down(), 20, 1u << kBodyLayer);
    EXPECT_TRUE(hit && hit->body == body);
    return hit ? hit->point.y : -100.0f;
  };

  run(world, 0.5f);
  EXPECT_NEAR(world.position(body).y, 3.0f, 1e-5f) << "kinematic bodies ignore gravity";
  EXPECT_NEAR(topOfBody(), 3.5f, 1e-3f);
  EXPECT_FLOAT_EQ(world.mass(body), 2.5f);

  world.setKinematic(body, false);
  EXPECT_FALSE(world.isKinematic(body));
  // Falling 2.5 m takes about 0.7 s, and the rest of the time lets the body settle.
  run(world, 2.5f);
  // It fell through the shelf (layers that do not collide) and landed on the floor.
  EXPECT_NEAR(world.position(body).y, 0.5f, 0.02f);
  EXPECT_NEAR(topOfBody(), 1.0f, 0.02f);
  // The shelf is still in its place, so the body did pass through it.
  auto shelfHit = world.raycast({0, 10, 0}, Vec3::down(), 20, 1u << kShelfLayer);
  ASSERT_TRUE(shelfHit);
  EXPECT_EQ(shelfHit->body, shelf);

  world.setKinematic(body, true);
  EXPECT_FLOAT_EQ(world.mass(body), 2.5f) << "the game's mass survives the switch";
  EXPECT_NEAR(topOfBody(), 1.0f, 0.02f);
  // A ball dropped onto it still lands on it.
  BodyId ball = world.createBody({.position = {0, 4, 0}, .layer = kBodyLayer, .shapes = {ShapeDef::sphere(0.25f)}});
  run(world, 2.0f);
  // The body's top at 1.0 plus the ball's radius of 0.25.
  EXPECT_NEAR(world.position(ball).y, 1.25f, 0.03f);
  EXPECT_NEAR(world.position(body).y, 0.5f, 0.02f) << "the ball does not push a kinematic body";

  world.setKinematic(body, false);
  world.addImpulse(body, {5, 0, 0});
  run(world, 0.2f);
  // The impulse gives 5 / 2.5 = 2 m/s, or 0.4 m in 0.2 s without friction; asking for half of that
  // leaves room for friction.
  EXPECT_GT(world.position(body).x, 0.2f) << "a body switched back to dynamic is not frozen";
  EXPECT_NEAR(world.position(body).y, 0.5f, 0.02f) << "and still rests on the floor";
}

TEST(PhysicsKinematic, TargetMovesDeriveVelocityAndPushDynamicBodies) {
  PhysicsWorld world;
  test::makeFloor(world);
  BodyId box = world.createBody({.position = {2, 0.5f, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  // The paddle's underside is at 0.1, clear of the floor, and its front face has 1.3 m to go
  // before it meets the box.
  BodyId paddle = world.createBody(
      {.position = {0, 0.6f, 0}, .kinematic = true, .shapes = {ShapeDef::box({0.2f, 0.5f, 1.0f})}});
  const float speed = 2.5f;
  Vec3 target{0, 0.6f, 0};
  for (int i = 0; i < 60; ++i) {
    target.x += speed * kDt;
    world.setKinematicTarget(paddle, target, Quat::identity());
    world.step(kDt);
    // The target is reached within the same step, and the velocity is the distance moved divided
    // by the step's time: 2.5 * kDt / kDt = 2.5.
    EXPECT_NEAR(world.position(paddle).x, target.x, 1e-4f);
    EXPECT_NEAR(world.linearVelocity(paddle).x, speed, 1e-3f);
  }
  EXPECT_GT(world.position(box).x, 2.5f) << "the paddle pushed the box";
  EXPECT_GT(world.linearVelocity(box).x, 1.0f);

  // Stopping the targets stops the body; a teleport derives no velocity.
  world.step(kDt);
  EXPECT_NEAR(world.linearVelocity(paddle).x, 0.0f, 1e-4f);
  // A velocity worked out from this jump of more than 10 m in one step would be enormous.
  world.setPose(paddle, {-10, 0.6f, 0}, Quat::identity());
  world.step(kDt);
  EXPECT_NEAR(world.position(paddle).x, -10.0f, 1e-4f);
  EXPECT_NEAR(world.linearVelocity(paddle).x, 0.0f, 1e-4f);
}

// A kinematic body held still sleeps, so what rests on it can fall asleep too (an awake one wakes
// whatever touches it in every step); moved again, it wakes and carries its load.
TEST(PhysicsKinematic, APlatformHeldStillLetsItsLoadSleepAndWakesItWhenMoved) {
  PhysicsWorld world;
  test::makeFloor(world);
  Vec3 at{0, 0.5f, 0};
  BodyId platform =
      world.createBody({.position = at, .kinematic = true, .shapes = {ShapeDef::box({1.0f, 0.1f, 1.0f})}});
  BodyId box = world.createBody({.position = {0, 0.85f, 0}, .shapes = {ShapeDef::box({0.25f, 0.25f, 0.25f})}});
  auto hold = [&](float seconds) {
    for (int i = 0; i < std::lround(seconds / kDt); ++i) {
      world.setKinematicTarget(platform, at, Quat::identity());
      world.step(kDt);
    }
  };
  hold(3.0f);  // Bullet sends a body to sleep after 2 s below its thresholds
  EXPECT_TRUE(world.isSleeping(box)) << "the box on a platform held still sleeps";
  float rested = world.position(box).y;

  for (int i = 0; i < 10; ++i) {
    at.y += 0.01f;
    world.setKinematicTarget(platform, at, Quat::identity());
    world.step(kDt);
  }
  EXPECT_FALSE(world.isSleeping(box)) << "a moving platform wakes what it carries";
  EXPECT_NEAR(world.position(box).y, rested + 0.1f, 0.01f);
  EXPECT_NEAR(world.position(platform).y, 0.6f, 1e-4f);
  hold(3.0f);
  EXPECT_TRUE(world.isSleeping(box)) << "and held still again it lets it sleep again";
}

}  // namespace
}  // namespace engine
