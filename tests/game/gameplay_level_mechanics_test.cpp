// The moving parts that the later stages add: a lighter pull in the station, a shuttling prop
// for a moving target, and an airlock hatch that slides open.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/level_triggers.h"
#include "game/gameplay/low_gravity.h"
#include "game/gameplay/shuttle_prop.h"
#include "gameplay_support.h"

using namespace game;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

TEST(LevelMechanics, LowGravityLightensThePullOnlyWhileItsLevelIsActive) {
  GameplayScene s;
  engine::Engine& e = s.h.e();
  auto& level = e.createObject("Level_T");
  level.setActive(false);
  level.addComponent<LowGravity>().gravity = {0, -2, 0};
  auto& ball = e.createObject("Ball");
  ball.transform().setPosition({0, 50, 0});
  ball.addComponent<engine::SphereCollider>().radius = 0.1f;
  auto& body = ball.addComponent<engine::Rigidbody>();
  s.h.frames(1);
  // How much the falling ball gains in half a second.
  auto gain = [&] {
    float before = body.velocity().y;
    s.h.seconds(0.5, 0.02);
    return body.velocity().y - before;
  };
  EXPECT_NEAR(gain(), -9.81f * 0.5f, 0.05f);
  level.setActive(true);
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -2, 0));
  EXPECT_NEAR(gain(), -1.0f, 0.05f) << "a body already falling takes the lighter pull too";
  level.setActive(false);
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -9.81f, 0));
  EXPECT_NEAR(gain(), -9.81f * 0.5f, 0.05f) << "the next level has the pull it had before";
}

TEST(LevelMechanics, ALevelRebuiltInPlaceKeepsTheLighterPullAndGivesTheRunsBackAtTheEnd) {
  // The new copy becomes active before the old one goes.
  GameplayScene s;
  engine::Engine& e = s.h.e();
  auto& before = e.createObject("Level_Old");
  before.setActive(false);
  before.addComponent<LowGravity>().gravity = {0, -2, 0};
  auto& after = e.createObject("Level_New");
  after.setActive(false);
  after.addComponent<LowGravity>().gravity = {0, -1.5f, 0};
  before.setActive(true);
  after.setActive(true);
  before.setActive(false);
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -1.5f, 0)) << "the active copy's pull";
  after.setActive(false);
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -9.81f, 0));
}

// When the level's last standing role goes down, the station's full pull comes back and the
// shuttles stop where they are, so that what drifts or rides comes to rest before the result.
TEST(LevelMechanics, TheLastRoleDownBringsBackTheFullPullAndStopsTheShuttle) {
  GameplayScene s;
  engine::Engine& e = s.h.e();
  auto& level = e.createObject("Level_T");
  level.setActive(false);
  level.addComponent<LowGravity>().gravity = {0, -2, 0};
  auto& sled = e.createObject("Sled", &level.transform());
  auto& shuttle = sled.addComponent<ShuttleProp>();
  shuttle.offset = {2, 0, 0};
  shuttle.seconds = 1;
  auto& standing = DataManager_ZAP::Instance().curLevelRoles;
  standing = {"Ann_T", "Bob_T"};
  level.setActive(true);
  s.h.seconds(0.3);
  auto down = [&](const std::string& name) {
    std::erase(standing, name);
    EventManager_ZAP::Instance().Emit(EventName::ROLE_DOWN, ValueArray{name});
  };
  down("Ann_T");
  s.h.seconds(0.2);
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -2, 0)) << "one role still stands";
  EXPECT_GT(sled.transform().localPosition().x, 0.5f);
  down("Bob_T");
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -9.81f, 0));
  Vec3 stopped = sled.transform().localPosition();
  s.h.seconds(0.5);
  EXPECT_EQ(sled.transform().localPosition(), stopped);
  level.setActive(false);
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -9.81f, 0)) << "and the run's pull stays when the level goes";
  standing = {"Ann_T"};
  level.setActive(true);
  EXPECT_EQ(engine::Physics::gravity(e), Vec3(0, -2, 0)) << "played again, it is light again";
  EXPECT_EQ(sled.transform().localPosition(), Vec3::zero());
  s.h.seconds(0.3);
  EXPECT_GT(sled.transform().localPosition().x, 0.1f) << "and the shuttle runs again";
}

TEST(LevelMechanics, AShuttleGoesToItsOffsetAndBackAndStartsFromItsPlaceEachTime) {
  GameplayScene s;
  engine::Engine& e = s.h.e();
  auto& level = e.createObject("Level_T");
  level.setActive(false);
  auto& sled = e.createObject("Sled", &level.transform());
  sled.transform().setLocalPosition({1, 0, 2});
  auto& shuttle = sled.addComponent<ShuttleProp>();
  shuttle.offset = {2, 0, 0};
  shuttle.seconds = 1;
  level.setActive(true);
  s.h.seconds(0.5);
  float halfway = sled.transform().localPosition().x;
  EXPECT_NEAR(halfway, 2, 0.05f);
  s.h.seconds(0.5);
  EXPECT_NEAR(sled.transform().localPosition().x, 3, 0.01f);
  s.h.seconds(1);
  EXPECT_NEAR(sled.transform().localPosition().x, 1, 0.01f) << "and back";
  s.h.seconds(0.3);
  level.setActive(false);
  Vec3 stopped = sled.transform().localPosition();
  s.h.seconds(0.5);
  EXPECT_EQ(sled.transform().localPosition(), stopped) << "stopped with its level";
  level.setActive(true);
  EXPECT_EQ(sled.transform().localPosition(), Vec3(1, 0, 2));
  s.h.seconds(0.5);
  EXPECT_NEAR(sled.transform().localPosition().x, halfway, 1e-4f);
  EXPECT_NEAR(sled.transform().localPosition().z, 2, 1e-4f);
}

TEST(LevelMechanics, AShuttleWithoutTimeStaysPutAndSaysWhere) {
  GameplayScene s;
  auto& sled = s.h.e().createObject("Sled");
  sled.setActive(false);
  sled.addComponent<ShuttleProp>().seconds = 0;
  sled.setActive(true);
  s.h.seconds(0.5);
  EXPECT_EQ(sled.transform().localPosition(), Vec3::zero());
  EXPECT_TRUE(s.h.log.contains(engine::LogLevel::Warning, "ShuttleProp on /Sled: seconds must be above 0, it stays put"));
}

TEST(LevelMechanics, TheHatchSlidesOpenOnceByItsOffset) {
  GameplayScene s;
  engine::Engine& e = s.h.e();
  auto& level = e.createObject("Level_T");
  auto& hatch = e.createObject("Hatch", &level.transform());
  hatch.transform().setLocalPosition({0.5f, 0, 6});
  auto& trigger = level.addComponent<SlidingDoorTrigger>();
  trigger.door = &hatch.transform();
  trigger.openOffset = {0, 2.2f, 0};
  trigger.Trigger(emptyArgs());
  s.h.seconds(0.25);
  trigger.Trigger(emptyArgs());
  s.h.seconds(0.5);
  EXPECT_NEAR(hatch.transform().localPosition().y, 2.2f, 1e-4f) << "the second punch does not slide it further";
  EXPECT_EQ(hatch.transform().localPosition().x, 0.5f);
  EXPECT_TRUE(hatch.transform().localRotation() == engine::Quat::identity()) << "it slides, it does not turn";
}

}  // namespace
