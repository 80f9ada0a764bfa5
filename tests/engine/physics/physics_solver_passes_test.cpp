// The world's solver setting: the engine's passes and Bullet's stock solver move a ragdoll pile
// the same, bit for bit, and the stats say who solved each island.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

using test::kDt;

bool sameBits(Vec3 a, Vec3 b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

struct Pile {
  PhysicsWorld world;
  std::vector<test::Ragdoll> ragdolls;
  explicit Pile(SolverPasses passes) : world(PhysicsWorldDef{.solverPasses = passes}) {
    test::makeFloor(world);
    for (int i = 0; i < 3; ++i) ragdolls.push_back(test::makeRagdoll(world, {0.3f * i, 0.3f + 1.2f * i, 0.1f * i}));
  }
  void knock(int step) {
    if (step % 40 != 0) return;
    for (auto& r : ragdolls) world.addImpulse(r.bodies[test::kPelvis], {6, 8, -3});
  }
};

TEST(PhysicsSolverPasses, BulletsSolverAndTheEnginesPassesMoveAPileAlikeAndAreCountedApart) {
  Pile own(SolverPasses::Engine), stock(SolverPasses::Bullet);
  EXPECT_EQ(own.world.solverPasses(), SolverPasses::Engine);
  EXPECT_EQ(stock.world.solverPasses(), SolverPasses::Bullet);
  for (int step = 0; step < 300; ++step) {
    own.knock(step);
    stock.knock(step);
    own.world.step(kDt);
    stock.world.step(kDt);
    for (std::size_t r = 0; r < own.ragdolls.size(); ++r) {
      for (std::size_t b = 0; b < own.ragdolls[r].bodies.size(); ++b) {
        BodyId a = own.ragdolls[r].bodies[b], s = stock.ragdolls[r].bodies[b];
        ASSERT_TRUE(sameBits(own.world.position(a), stock.world.position(s))) << "step " << step << " body " << b;
        ASSERT_TRUE(sameBits(own.world.linearVelocity(a), stock.world.linearVelocity(s))) << "step " << step << " body " << b;
        ASSERT_TRUE(sameBits(own.world.angularVelocity(a), stock.world.angularVelocity(s))) << "step " << step << " body " << b;
      }
    }
  }
  const PhysicsStats o = own.world.stats(), s = stock.world.stats();
  EXPECT_GT(o.islandsOnEnginePasses, 300) << "every step solved at least one island";
  EXPECT_EQ(o.islandsFellBackToBullet, 0) << "ragdolls on a floor are what the passes reproduce";
  EXPECT_EQ(o.islandsOnBulletSolver, 0);
  EXPECT_EQ(s.islandsOnEnginePasses, 0);
  EXPECT_EQ(s.islandsFellBackToBullet, 0);
  EXPECT_EQ(s.islandsOnBulletSolver, o.islandsOnEnginePasses) << "the same islands, solved by the other";
}

TEST(PhysicsSolverPasses, SwitchingBetweenStepsKeepsThePileGoing) {
  Pile switched(SolverPasses::Engine), own(SolverPasses::Engine);
  for (int step = 0; step < 120; ++step) {
    if (step == 40) switched.world.setSolverPasses(SolverPasses::Bullet);
    if (step == 80) switched.world.setSolverPasses(SolverPasses::Engine);
    switched.knock(step);
    own.knock(step);
    switched.world.step(kDt);
    own.world.step(kDt);
  }
  for (std::size_t b = 0; b < own.ragdolls[0].bodies.size(); ++b)
    EXPECT_TRUE(sameBits(switched.world.position(switched.ragdolls[0].bodies[b]), own.world.position(own.ragdolls[0].bodies[b])));
  const PhysicsStats s = switched.world.stats();
  EXPECT_GT(s.islandsOnBulletSolver, 0);
  EXPECT_GT(s.islandsOnEnginePasses, 0);
}

}  // namespace
}  // namespace engine
