// The scene's ambience helpers: a flash light on a curve, the depth texture switch, the
// rectangle corner probe.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/grid_depth_fix.h"
#include "game/gameplay/light_behavior_auto.h"
#include "game/gameplay/new_behaviour_script.h"
#include "game_harness.h"
#include "gameplay_support.h"

using namespace game;
using engine::LogLevel;

namespace {

struct AmbienceTest : ::testing::Test {
  game::testing::GameHarness h;

  // holder/Flash with a Light and the flash behaviour, under a level object that must stay.
  LightBehaviorAuto& flash(engine::AnimationCurve curve, float scaleX, float scaleY) {
    engine::SceneObject& level = h.e().createObject("Level");
    engine::SceneObject& holder = h.e().createObject("Holder", &level.transform());
    holder.setActive(false);
    engine::SceneObject& light = h.e().createObject("Flash", &holder.transform());
    light.addComponent<engine::Light>().kind = engine::LightKind::Point;
    auto& b = light.addComponent<LightBehaviorAuto>();
    b.LightCurve = std::move(curve);
    b.GraphScaleX = scaleX;
    b.GraphScaleY = scaleY;
    return b;
  }
  float intensity(LightBehaviorAuto& b) { return b.object().getComponent<engine::Light>()->intensity; }
};

TEST_F(AmbienceTest, TheFlashGoesWithItsParentThreeTenthsOfASecondAfterActivation) {
  LightBehaviorAuto& b = flash(engine::AnimationCurve::linear(0, 0, 1, 1), 1, 1);
  engine::Ref<engine::SceneObject> holder(&b.transform().parent()->object());
  engine::Ref<engine::SceneObject> level(&holder->transform().parent()->object());
  h.seconds(0.5, 0.05);  // inactive: nothing is scheduled
  ASSERT_TRUE(holder);
  double activatedAt = h.e().time().time;
  holder->setActive(true);
  // Off and on again within the flash: the first schedule still holds.
  h.seconds(0.1, 0.01);
  holder->setActive(false);
  h.seconds(0.1, 0.01);
  holder->setActive(true);
  while (h.e().time().time + 0.01 < activatedAt + 0.3 - 1e-6) {
    h.e().frame(0.01);
    ASSERT_TRUE(holder) << "gone early, at " << h.e().time().time - activatedAt;
  }
  h.e().frame(0.01);
  EXPECT_FALSE(holder) << "still there at T + " << h.e().time().time - activatedAt;
  EXPECT_TRUE(level) << "only the parent goes";
}

TEST_F(AmbienceTest, TheIntensityFollowsTheCurveDividedByScaleY) {
  // Eased, so a wrong time read shows as a wrong value.
  engine::AnimationCurve curve = engine::AnimationCurve::easeInOut(0, 0, 1, 4);
  struct Case {
    float scaleX, scaleY;
    float expected;
  };
  const Case cases[] = {
      {1, 1, curve.evaluate(0.15f)},
      {1, 2, curve.evaluate(0.15f) / 2},
      {0.5f, 1, curve.evaluate(0.3f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "GraphScaleX " << c.scaleX << ", GraphScaleY " << c.scaleY);
    LightBehaviorAuto& b = flash(curve, c.scaleX, c.scaleY);
    b.transform().parent()->object().setActive(true);
    h.seconds(0.15, 0.05);
    EXPECT_NEAR(intensity(b), c.expected, 1e-4);
  }
}

TEST_F(AmbienceTest, AShortCycleRestartsAboutEveryTenthOfASecond) {
  LightBehaviorAuto& b = flash(engine::AnimationCurve::linear(0, 0, 1, 1), 0.1f, 1);
  engine::Ref<engine::SceneObject> holder(&b.transform().parent()->object());
  holder->setActive(true);
  double activatedAt = h.e().time().time;
  std::vector<double> restarts;
  float previous = -1;
  while (holder) {
    h.e().frame(0.01);
    if (!holder) break;
    float now = intensity(b);
    if (now < previous) {
      restarts.push_back(h.e().time().time - activatedAt - 0.01);
      // The frame that starts a new cycle reads the curve just past its end.
      EXPECT_FLOAT_EQ(previous, 1);
    }
    previous = now;
  }
  ASSERT_EQ(restarts.size(), 2u) << "two restarts within the 0.3 s life";
  EXPECT_NEAR(restarts[0], 0.1, 0.015);
  EXPECT_NEAR(restarts[1] - restarts[0], 0.1, 0.015);
}

TEST_F(AmbienceTest, ContentThatCannotDriveTheLightIsWarnedOnceAndLeavesItAlone) {
  LightBehaviorAuto& b = flash(engine::AnimationCurve{}, 1, 1);
  b.object().getComponent<engine::Light>()->intensity = 0.7f;
  b.transform().parent()->object().setActive(true);
  h.seconds(0.2, 0.05);
  EXPECT_FLOAT_EQ(intensity(b), 0.7f);
  EXPECT_EQ(h.log.count(LogLevel::Warning, "LightBehaviorAuto on /Level/Holder/Flash: LightCurve has no keys"), 1);
}

TEST_F(AmbienceTest, GridDepthFixTurnsOnItsCamerasDepthTexture) {
  engine::SceneObject& o = h.e().createObject("Camera");
  auto& camera = o.addComponent<engine::Camera>();
  EXPECT_EQ(camera.depthTextureMode, engine::DepthTextureMode::None);
  o.addComponent<GridDepthFix>();
  h.frames(1);
  EXPECT_EQ(camera.depthTextureMode, engine::DepthTextureMode::Depth);
}

TEST_F(AmbienceTest, TheCornerProbeLogsBottomLeftTopLeftTopRightBottomRightInScreenPixels) {
  // Half the reference size: one canvas unit is half a screen pixel.
  h.e().input().screenWidth = 540;
  h.e().input().screenHeight = 960;
  engine::SceneObject& root = h.e().createObject("Canvas");
  root.addComponent<engine::ui::RectTransform>();
  root.addComponent<engine::ui::Canvas>();
  engine::SceneObject& probe = h.e().createObject("Probe", &root.transform());
  auto& rect = probe.addComponent<engine::ui::RectTransform>();
  rect.setSizeDelta({200, 100});
  rect.setAnchoredPosition({100, 50});
  probe.addComponent<NewBehaviourScript>();
  h.log.clear();
  h.frames(3);
  std::vector<std::string> lines;
  for (auto& l : h.log.lines)
    if (l.level == LogLevel::Info) lines.push_back(l.text);
  // 200 x 100 units with its centre 100, 50 units off the screen's centre (270, 480).
  EXPECT_EQ(lines, (std::vector<std::string>{"(270.00, 480.00, 0.00)", "(270.00, 530.00, 0.00)",
                                             "(370.00, 530.00, 0.00)", "(370.00, 480.00, 0.00)"}))
      << "once, in order";
}

// Level 15's UFO arrives with a flash that lights the floor for a moment and then goes, the UFO staying.
TEST(LevelFlashTest, TheUfosArrivalFlashGoesWithItsHolder) {
  game::testing::GameplayScene scene;
  scene.start(15);
  engine::Ref<engine::SceneObject> holder(&scene.h.at("/LevelRoot/Level_15/UFO/ArrivalFlash"));
  scene.choose();
  auto* light = scene.h.at("/LevelRoot/Level_15/UFO/ArrivalFlash/Light").getComponent<engine::Light>();
  scene.h.seconds(0.1);
  EXPECT_GT(light->intensity, 1) << "bright at first";
  scene.h.seconds(0.25);
  EXPECT_FALSE(holder);
  EXPECT_TRUE(scene.h.at("/LevelRoot/Level_15/UFO").activeSelf());
}

}  // namespace
