/*
 * Drives a CameraShake component through events and through direct calls, and checks that the
 * camera moves while a shake runs and is back on its rest pose afterwards. The fixture poses a
 * camera object, adds the component and runs one frame before each test body, because an event
 * emitted earlier would find no handler. Events go through the singleton event manager, so the
 * handler count is state outside the harness. The last test builds its own harness on a temporary
 * directory, to load the component from a scene file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/camera_shake.h"
#include "game_harness.h"

using namespace game;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using game::testing::GameHarness;

namespace {

struct ShakeTest : ::testing::Test {
  GameHarness h;
  CameraShake* shake = nullptr;
  engine::Transform* cam = nullptr;
  // Neither part of the rest pose is zero or identity, so a shake that restored the origin instead
  // of the stored pose would fail.
  const Vec3 restP{0, 2, -1};
  const Quat restQ = Quat::euler(10, 5, 0);

  void SetUp() override {
    auto& o = h.e().createObject("Cam");
    cam = &o.transform();
    cam->setLocalPosition(restP);
    cam->setLocalRotation(restQ);
    shake = &o.addComponent<CameraShake>();
    h.frames(1);  // its start: the rest pose and the event handler
  }
  bool atRest() { return cam->localPosition().exactlyEquals(restP) && cam->localRotation() == restQ; }
  void emit(const ValueArray& a) { EventManager_ZAP::Instance().Emit(EventName::CAMERA_SHAKE, a); }
};

TEST_F(ShakeTest, AShakeMovesAndTurnsThenRestoresTheRestPoseExactly) {
  // The second pass starts from the pose the first one restored, so anything left over would show
  // there too.
  for (bool smoothing : {true, false}) {
    shake->useSmoothing = smoothing;
    emit(emptyArgs());
    EXPECT_TRUE(shake->IsShaking());
    bool moved = false, turned = false;
    for (int f = 0; f < 20; ++f) {
      h.frames(1);
      moved |= !(cam->localPosition() == restP);
      turned |= !(cam->localRotation() == restQ);
      // Each axis may be off by at most the magnitude 0.1, so the farthest corner is 0.1 *
      // sqrt(3), about 0.173 away; 1e-4 allows for rounding.
      EXPECT_LE(engine::distance(cam->localPosition(), restP), 0.1f * std::sqrt(3.0f) + 1e-4);
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(turned);
    h.seconds(0.5);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_TRUE(cam->localPosition().exactlyEquals(restP));
    Quat q = cam->localRotation();
    EXPECT_TRUE(q.x == restQ.x && q.y == restQ.y && q.z == restQ.z && q.w == restQ.w);
  }
}

TEST_F(ShakeTest, AnEventWhileShakingIsIgnoredButADirectStartWins) {
  // The payload is a rest position and then a rest rotation, and the shake moves around that pose
  // instead of the one read at start.
  emit(ValueArray{Vec3{1, 1, 1}, Quat::identity()});
  EXPECT_EQ(shake->restPosition(), Vec3(1, 1, 1)) << "an idle event brings its rest pose";
  h.seconds(0.2);
  emit(ValueArray{Vec3{5, 5, 5}, Quat::euler(0, 90, 0)});
  EXPECT_EQ(shake->restPosition(), Vec3(1, 1, 1));
  // This makes 0.52 s since the first event, just past a 0.5 s shake. Had the second event
  // restarted it, it would run until 0.7 s.
  h.seconds(0.32);
  EXPECT_FALSE(shake->IsShaking()) << "the first shake kept its time";
  EXPECT_TRUE(cam->localPosition().exactlyEquals({1, 1, 1}));

  // A direct start during a shake restarts at once with its own values, without snapping back.
  shake->StartShake(0.5f, 0.1f, 10);
  h.seconds(0.3);
  shake->StartShake(1, 0.2f, 8);
  EXPECT_TRUE(shake->IsShaking());
  EXPECT_FALSE(cam->localPosition() == Vec3(1, 1, 1));
  // The replaced shake had 0.2 s left, so its old end falls inside this wait and must not stop the
  // new one.
  h.seconds(0.5);
  EXPECT_TRUE(shake->IsShaking()) << "the new one runs its full second";
  h.seconds(0.52);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_TRUE(cam->localPosition().exactlyEquals({1, 1, 1}));
}

TEST_F(ShakeTest, AnEventOfAnotherShapeShakesAroundThePreviousRest) {
  // One value too few, the right types in the wrong order, and two wrong types: each still starts
  // a shake, but none of the values is taken as a rest pose.
  for (const ValueArray& a : {ValueArray{Vec3{3, 3, 3}}, ValueArray{Quat::identity(), Vec3{3, 3, 3}},
                              ValueArray{std::string("x"), std::string("y")}}) {
    emit(a);
    EXPECT_TRUE(shake->IsShaking());
    h.seconds(0.6);
    EXPECT_TRUE(atRest());
  }
}

TEST_F(ShakeTest, PresetsByNameAndIndex) {
  shake->StartPresetShake(std::string("强烈"));
  bool turned = false;
  // At 60 frames a second this is about 0.92 s, just short of the preset's end; the 0.2 s below
  // then passes it.
  for (int f = 0; f < 55; ++f) {
    h.frames(1);
    turned |= !(cam->localRotation() == restQ);
  }
  EXPECT_TRUE(shake->IsShaking()) << "one second long";
  EXPECT_FALSE(turned) << "presets shake the position only";
  h.seconds(0.2);
  EXPECT_FALSE(shake->IsShaking());

  // Index 3 is the last preset. The two waits bracket its length between 1.45 s and 1.55 s.
  shake->StartPresetShake(3);
  h.seconds(1.45);
  EXPECT_TRUE(shake->IsShaking());
  h.seconds(0.1);
  EXPECT_FALSE(shake->IsShaking());

  h.log.clear();
  // An unknown name, the first index past the end and a negative index each warn and start
  // nothing.
  shake->StartPresetShake(std::string("heavy"));
  shake->StartPresetShake(4);
  shake->StartPresetShake(-1);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_TRUE(h.log.contains(LogLevel::Warning, "未找到名为 heavy 的震动预设"));
  EXPECT_TRUE(h.log.contains(LogLevel::Warning, "预设索引 4 超出范围"));
  EXPECT_TRUE(h.log.contains(LogLevel::Warning, "预设索引 -1 超出范围"));
  ASSERT_EQ(shake->presets.size(), 4u);
  EXPECT_EQ(shake->presets[0].name, "轻微");
  EXPECT_FLOAT_EQ(shake->presets[1].frequency, 12);
}

TEST_F(ShakeTest, ZeroDurationAndStopping) {
  shake->StopShake();  // nothing started yet: nothing to do
  EXPECT_TRUE(atRest());

  // No frame runs between the call and the checks, so a zero duration must finish and restore the
  // pose inside StartShake itself.
  shake->StartShake(0, 0.5f, 10);
  EXPECT_FALSE(shake->IsShaking()) << "over within the call";
  EXPECT_TRUE(atRest());

  shake->StartShake(1, 0.3f, 10);
  h.seconds(0.2);
  shake->StopShake();
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_TRUE(atRest());
  // After a shake has ended, stopping puts the camera back to rest again.
  cam->setLocalPosition({9, 9, 9});
  // The rest pose outlives the shake, so StopShake overwrites a position that other code has set
  // in the meantime.
  shake->StopShake();
  EXPECT_TRUE(atRest());
}

TEST_F(ShakeTest, ACloneTakesTheSettingsStartsAtRestAndItsStopLeavesTheOriginalShaking) {
  shake->magnitude = 0.7f;
  shake->StartShake(1, 0.3f, 10);
  // Two frames in, the original is in mid-shake when it is copied, so run-time state carried over
  // would show in the clone.
  h.frames(2);
  auto* copy = h.e().instantiate(shake->object()).getComponent<CameraShake>();
  EXPECT_FLOAT_EQ(copy->magnitude, 0.7f) << "a scene-set field";
  EXPECT_FALSE(copy->IsShaking()) << "run-time state starts fresh";
  copy->StopShake();
  h.frames(2);
  EXPECT_TRUE(shake->IsShaking()) << "the clone's stop is not the original's";
  h.seconds(1);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_TRUE(atRest());
}

TEST_F(ShakeTest, TheHandlerGoesWithTheComponent) {
  EXPECT_EQ(EventManager_ZAP::Instance().Count(EventName::CAMERA_SHAKE), 1);
  h.e().destroy(&shake->object());
  // The count is read one frame after the destroy, not straight after it.
  h.frames(1);
  EXPECT_EQ(EventManager_ZAP::Instance().Count(EventName::CAMERA_SHAKE), 0);
}

}  // namespace

TEST(CameraShakeFile, TheFadeCurveCanComeFromTheSceneFileInAnyKeyOrder) {
  // The process id keeps test processes running side by side out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("ka_shake_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the harness reads it. The keys are written with the later time first.
    std::ofstream(dir / "cam.json") << R"({"name": "Cam", "components": [{"type": "CameraShake",
      "fadeCurve": {"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]}}]})";
  }
  game::testing::GameHarness h(dir);
  engine::SceneObject& cam = h.e().loadPrefab(dir / "cam.json");
  auto* shake = cam.getComponent<game::CameraShake>();
  ASSERT_NE(shake, nullptr);
  ASSERT_EQ(shake->fadeCurve.keys.size(), 2u);
  // Loading has put the keys in time order, which gives 1 at time 0 and 0 at time 1.
  EXPECT_EQ(shake->fadeCurve.keys.front().time, 0);
  EXPECT_FLOAT_EQ(shake->fadeCurve.evaluate(0), 1);
  EXPECT_FLOAT_EQ(shake->fadeCurve.evaluate(1), 0);
  std::filesystem::remove_all(dir);
}
