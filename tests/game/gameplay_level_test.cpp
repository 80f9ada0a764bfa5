/*
 * Plays individual levels and checks what each level's own script does once play begins. A test
 * loads a level with start, begins play with choose, steps game time and then reads transforms,
 * the log and the animators' integer "arg", through which the scripts switch a role's animation.
 * Waits are placed just before and just after a scripted moment, so both an early and a late
 * change fail. The ragdoll tests call EnableRagdoll directly instead of punching, so no impulse
 * disturbs the rotation or parent being checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/gameplay/level_scripts.h"
#include "gameplay_support.h"

using namespace game;
using engine::LogLevel;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

struct LevelTest : ::testing::Test, GameplayScene {
  engine::Animator& animOf(const std::string& path) { return *h.at(path).getComponent<engine::Animator>(); }
  int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }
};

TEST_F(LevelTest, TheCameraTakesTheLevelsPoseOrTheStandardOne) {
  const Vec3 standardPos{0, 2.451f, -0.159f}, standardEuler{11.324f, 0.641f, 0.152f};
  struct Case {
    Vec3 setPosition, setEuler;  // what the level asks for; zero leaves it to the standard
    Vec3 position, euler;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}, standardPos, standardEuler},
               {{0, 2.8f, -0.8f}, {0, 0, 0}, {0, 2.8f, -0.8f}, standardEuler},
               {{0.5f, 2, 1}, {8, 0, 0}, {0.5f, 2, 1}, {8, 0, 0}}};
  start(1);
  engine::SceneObject& level = h.at("/LevelRoot/Level_1");
  LevelManager& manager = *level.getComponent<LevelManager>();
  engine::Transform& cam = t("/MainCamera");
  for (auto c : cases) {
    manager.CameraPostion = c.setPosition;
    manager.CameraEularRotation = c.setEuler;
    // The pose is applied when the level becomes active, so changing the fields is not enough;
    // switching it off and on applies each case in turn.
    level.setActive(false);
    level.setActive(true);
    EXPECT_EQ(cam.position(), c.position) << c.setPosition.y;
    EXPECT_TRUE(cam.rotation() == engine::Quat::euler(c.euler)) << c.setPosition.y;
  }
}

TEST_F(LevelTest, Level15TheFlyingObjectArrivesThenTheRolesTakeTheirGuard) {
  start(15);
  EXPECT_FALSE(h.at("/LevelRoot/Level_15/UFO").activeSelf());
  EXPECT_FALSE(h.at("/LevelRoot/Level_15/Dot_15").activeSelf());
  choose();
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "游戏开始"));
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "UFO开始移动"));
  EXPECT_TRUE(h.at("/LevelRoot/Level_15/UFO").activeSelf());
  EXPECT_TRUE(h.at("/LevelRoot/Level_15/Eli_15").activeSelf());
  // Arrival is due at 5 s. This stops at 4.9 s, where nothing may have switched yet, and the next
  // wait ends at 5.05 s.
  h.seconds(4.9, 0.05);
  EXPECT_FALSE(t("/LevelRoot/Level_15/UFO").localPosition() == Vec3(-0.14f, 3.1f, 1.08f));
  EXPECT_NE(animOf("/LevelRoot/Level_15/Dot_15").getInteger("arg"), 19);
  EXPECT_FALSE(h.log.contains(LogLevel::Info, "UFO停止移动"));
  h.seconds(0.15, 0.05);
  EXPECT_EQ(t("/LevelRoot/Level_15/UFO").localPosition(), Vec3(-0.14f, 3.1f, 1.08f));
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "UFO停止移动"));
  EXPECT_EQ(animOf("/LevelRoot/Level_15/Dot_15").getInteger("arg"), 19);
  EXPECT_EQ(animOf("/LevelRoot/Level_15/Eli_15").getInteger("arg"), 19);
  // Eli's value changes from 19 to 999 within this call, with no frame in between.
  h.find<Level_15>().ResetAniArg();
  EXPECT_EQ(animOf("/LevelRoot/Level_15/Eli_15").getInteger("arg"), 999);
}

TEST_F(LevelTest, Level20SlapsOneRoleAtOnceAndTheOtherHalfASecondLater) {
  start(20);
  choose();
  EXPECT_EQ(animOf("/LevelRoot/Level_20/Sid_20").getInteger("arg"), 27);
  EXPECT_NE(animOf("/LevelRoot/Level_20/Tex_20").getInteger("arg"), 27);
  // The second slap is due at 0.5 s; the checks fall at 0.45 s and 0.55 s.
  h.seconds(0.45, 0.05);
  EXPECT_NE(animOf("/LevelRoot/Level_20/Tex_20").getInteger("arg"), 27);
  h.seconds(0.1, 0.05);
  EXPECT_EQ(animOf("/LevelRoot/Level_20/Tex_20").getInteger("arg"), 27);

  // With a third role neither switches and the count is reported.
  Level_20& level = h.find<Level_20>();
  // Both still hold 27 from the first round, so they are cleared to make a new switch visible.
  animOf("/LevelRoot/Level_20/Sid_20").setInteger("arg", 0);
  animOf("/LevelRoot/Level_20/Tex_20").setInteger("arg", 0);
  // The third entry repeats the first role; the script goes by the number of entries, not by
  // distinct roles.
  level.roles.push_back(level.roles.front());
  level.GameStart();
  // Twice the half-second delay, so a late slap on the second role would have happened by now.
  h.seconds(1);
  EXPECT_TRUE(h.log.contains(LogLevel::Error, "角色数量错误"));
  EXPECT_EQ(animOf("/LevelRoot/Level_20/Sid_20").getInteger("arg"), 0);
  EXPECT_EQ(animOf("/LevelRoot/Level_20/Tex_20").getInteger("arg"), 0);
}

TEST_F(LevelTest, TheButtonOpensTheDoorOnce) {
  struct Case {
    int level;
    float angle;
  } cases[] = {{7, -90}, {18, -160}};
  for (auto c : cases) {
    // Each case has a scene of its own, and the one the fixture inherits is never started here.
    GameplayScene s;
    s.start(c.level);
    s.choose();
    std::string root = "/LevelRoot/Level_" + std::to_string(c.level);
    engine::SceneObject& button = s.h.at(root + "/Button");
    s.gm().HandleClick(button, button.transform().position());
    // The whole list is compared, so order counts: the punch sounds first, then the button.
    EXPECT_EQ(s.justStarted(), (std::vector<std::string>{"hitGround", "btntrigger"})) << "level " << c.level;
    // The second punch lands while the door may still be turning. It must neither sound the
    // trigger again nor keep the door from its final angle, which is checked 0.55 s after the
    // first punch.
    s.h.seconds(0.25);
    s.gm().HandleClick(button, button.transform().position());
    EXPECT_EQ(s.justStarted(), std::vector<std::string>{"hitGround"}) << "the second punch fires nothing";
    s.h.seconds(0.3);
    EXPECT_TRUE(s.t(root + "/Door").localRotation() == engine::Quat::euler(0, c.angle, 0)) << "level " << c.level;
  }
}

TEST_F(LevelTest, Level11TheSpinStopsInTheFrameTheRoleGoesDown) {
  start(11);
  choose();
  engine::Transform& sam = t("/LevelRoot/Level_11/Sam_11");
  engine::Quat a = sam.localRotation();
  h.seconds(0.25);
  // A quarter of a second at one turn a second is 90 degrees; the 3 degrees cover the size of a
  // frame.
  EXPECT_NEAR(engine::angleBetween(a, sam.localRotation()), 90, 3) << "a turn a second";
  sam.object().getComponent<Role>()->EnableRagdoll(true);
  // The spin gets one frame to notice the ragdoll, and the pose is sampled after it; any later
  // turning fails.
  h.frames(1);
  engine::Quat stopped = sam.localRotation();
  h.seconds(0.5);
  EXPECT_TRUE(sam.localRotation() == stopped);
}

TEST_F(LevelTest, Level12TheFallenRoleLeavesItsTurntable) {
  start(12);
  choose();
  engine::Transform& vic = t("/LevelRoot/Level_12/Turntable_1/Vic_12");
  engine::Transform& table = t("/LevelRoot/Level_12/Turntable_1");
  engine::Quat a = table.localRotation();
  // World rotation is used for the rider because it turns through its parent; its local rotation
  // would not show the ride.
  engine::Quat riding = vic.rotation();
  h.seconds(1.25);
  EXPECT_NEAR(engine::angleBetween(a, table.localRotation()), 90, 3) << "a turn every five seconds";
  EXPECT_NEAR(engine::angleBetween(riding, vic.rotation()), 90, 3) << "the rider turns with it";
  vic.object().getComponent<Role>()->EnableRagdoll(true);
  h.frames(1);
  // The role moves up to the level itself, so the table, which keeps turning, no longer carries
  // it.
  EXPECT_EQ(vic.parent(), &t("/LevelRoot/Level_12"));
  // The table does not stop when its rider falls.
  engine::Quat b = table.localRotation();
  h.seconds(0.5);
  EXPECT_FALSE(table.localRotation() == b);
  // The other rider is still up and must stay on its own table.
  EXPECT_EQ(t("/LevelRoot/Level_12/Turntable_2/Wes_12").parent()->object().name(), "Turntable_2");
}

}  // namespace
