// Bullet's contact pools: a world says when a step needed more than they hold (the rest came from
// the heap), and the simulation is the same either way.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

struct Pile {
  PhysicsWorld world;
  std::vector<BodyId> boxes;
  explicit Pile(int poolSize) : world(PhysicsWorldDef{.contactPoolSize = poolSize}) {
    test::makeFloor(world);
    for (int i = 0; i < 10; ++i)
      boxes.push_back(world.createBody(
          {.position = {0.9f * static_cast<float>(i % 5), 0.5f, 0.9f * static_cast<float>(i / 5)},
           .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}}));
  }
};

TEST(PhysicsPools, AStepBeyondThePoolsIsToldAndSimulatesTheSame) {
  Pile small(4), ample(PhysicsWorldDef{}.contactPoolSize);
  EXPECT_EQ(small.world.contactPoolSize(), 4);
  EXPECT_EQ(ample.world.contactPoolSize(), 4096);
  for (int i = 0; i < 30; ++i) {
    small.world.step(kDt);
    ample.world.step(kDt);
  }
  EXPECT_TRUE(small.world.poolsOverflowed());
  EXPECT_FALSE(ample.world.poolsOverflowed());
  for (std::size_t i = 0; i < small.boxes.size(); ++i) {
    EXPECT_EQ(small.world.position(small.boxes[i]).x, ample.world.position(ample.boxes[i]).x) << i;
    EXPECT_EQ(small.world.position(small.boxes[i]).y, ample.world.position(ample.boxes[i]).y) << i;
  }
}

}  // namespace
}  // namespace engine
