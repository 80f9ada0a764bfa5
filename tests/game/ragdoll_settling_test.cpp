// A punched role comes to rest where it lands, and only there: never asleep while it touches
// nothing, asleep soon after it lies on the floor, and awake again when something pushes it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/role.h"
#include "gameplay_support.h"

using namespace game;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

TEST(RagdollSettling, APunchedRoleSleepsOnlyOnceItLiesOnTheFloorAndWakesWhenPushed) {
  GameplayScene s;
  s.start(1);
  s.choose();
  engine::SceneObject& spine = s.h.at("/LevelRoot/Level_1/Bob_1/Hips/Spine");
  std::vector<engine::Rigidbody*> parts;
  for (engine::Rigidbody* b : s.h.at("/LevelRoot/Level_1/Bob_1").getComponentsInChildren<engine::Rigidbody>())
    if (b->object().name() != "Bob_1") parts.push_back(b);
  ASSERT_EQ(parts.size(), 11u);
  engine::PhysicsWorld& world = engine::PhysicsSystem::of(s.h.e()).world();
  auto asleep = [&] {
    int n = 0;
    for (engine::Rigidbody* b : parts) n += b->isSleeping();
    return n;
  };

  s.gm().delayTime = 10;  // the level stays shown after the win
  s.gm().HandleClick(spine, spine.transform().position());
  std::vector<engine::BodyId> ids;
  double flying = 0, sleptAt = -1;
  for (double t = 0; t < 4 && sleptAt < 0; t += 1.0 / 60) {
    s.h.frames(1);
    if (ids.empty())
      for (engine::Rigidbody* b : parts) ids.push_back(b->bodyId());
    if (!world.restsOnSomethingElse(ids)) {
      flying += 1.0 / 60;
      EXPECT_EQ(asleep(), 0) << "asleep in the air " << t << " s after the punch";
    }
    if (asleep() == 11) sleptAt = t;
  }
  EXPECT_GT(flying, 0.5) << "the punch throws it";
  ASSERT_GT(sleptAt, 0) << "not asleep 4 s after the punch";
  EXPECT_LT(sleptAt, 3.0) << "the level hides 3 s after the win";
  for (engine::Rigidbody* b : parts) {
    EXPECT_EQ(b->velocity(), Vec3::zero()) << b->object().path();
    // On the floor (its top at 0), not in it: the thinnest part's axis is 4 cm above it.
    EXPECT_GT(b->position().y, 0.03f) << b->object().path();
    EXPECT_LT(b->position().y, 0.6f) << b->object().path() << " lies on the floor";
  }

  Vec3 before = parts[0]->position();
  parts[0]->addForce({0, 3, 3}, engine::ForceMode::Impulse);
  s.h.frames(6);
  EXPECT_LT(asleep(), 11) << "pushed, it wakes";
  EXPECT_GT((parts[0]->position() - before).magnitude(), 0.1f) << "and moves";
  s.h.seconds(2);
  EXPECT_EQ(asleep(), 11) << "and comes to rest again";
}

}  // namespace
