// Continuous collision detection of a limb as a punch sends it: a capsule turning fast and moving
// at knock-back speed towards a floor stays out of it, however it turns.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

// A shin's capsule: radius 0.055, 0.42 long.
constexpr float kRadius = 0.055f, kLength = 0.42f;

// How far the capsule's lowest point is below the floor's top (y = 0).
float depthBelowFloor(const Pose& pose) {
  Vec3 half = pose.rotation * Vec3{0, kLength / 2 - kRadius, 0};
  return std::max(0.0f, kRadius - std::min(pose.position.y + half.y, pose.position.y - half.y));
}

struct Flight {
  const char* name;
  Vec3 position;
  Quat rotation;
  Vec3 velocity;
  Vec3 spin;  // radians per second
};

TEST(ContinuousDetection, AFastTurningCapsuleStaysOutOfTheFloor) {
  // The centre's own sweep reaches the floor last: each flight's lower end or turning end gets
  // there well inside one step.
  const Flight flights[] = {
      {"falling end first", {0, 0.26f, 0}, Quat::identity(), {0, -9, 0}, {0, 0, 0}},
      {"falling end first, tilted and turning", {0, 0.3f, 0}, Quat::euler(20, 0, 0), {0.5f, -9, 4.5f}, {4, 1, 1}},
      {"lying, spun end over end as it drops", {0, 0.15f, 0}, Quat::euler(0, 0, 90), {0, -3, 0}, {0, 0, 60}},
      {"thrown down and sideways, spinning at 100 rad/s", {0, 0.4f, 0}, Quat::euler(0, 0, 60), {20, -15, 0}, {0, 0, -100}},
  };
  for (const Flight& f : flights) {
    PhysicsWorld world;
    test::makeFloor(world, 0, 0, 0.5f);
    BodyId shin = world.createBody({.position = f.position,
                                    .rotation = f.rotation,
                                    .mass = 0.3f,
                                    .ccd = true,
                                    .shapes = {ShapeDef::capsuleTotalHeight(kRadius, kLength)}});
    world.setLinearVelocity(shin, f.velocity);
    world.setAngularVelocity(shin, f.spin);
    float deepest = 0;
    for (int i = 0; i < 25; ++i) {
      world.step(test::kDt);
      deepest = std::max(deepest, depthBelowFloor(world.pose(shin)));
      for (const auto& o : world.staticOverlaps()) deepest = std::max(deepest, o.depth);
    }
    EXPECT_LE(deepest, 0.035f) << f.name;
  }
}

}  // namespace
}  // namespace engine
