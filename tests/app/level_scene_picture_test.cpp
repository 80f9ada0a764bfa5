// The level scene as the player sees it, rendered offscreen and checked by facts of the
// picture (not against a stored image): the level page's group buttons and their labels, the
// roles of a level in front of the background, the settings panel's switches.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_asset.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "tests/game/game_harness.h"

namespace app::testing {
namespace {

using engine::Image;
using engine::Rect;
using engine::Rgba8;

constexpr int kW = 270, kH = 480;

int difference(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Pixels of the box (screen pixels, y up) that differ clearly between two frames.
int changedPixels(const Image& a, const Image& b, Rect box) {
  int n = 0;
  for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(kH, static_cast<int>(box.yMax())); ++y)
    for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(kW, static_cast<int>(box.xMax())); ++x)
      n += difference(pixel(a, x, y), pixel(b, x, y)) > 30;
  return n;
}

class LevelScenePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      context = hiddenContext(kW, kH);
    } catch (const engine::GlContextError& e) {
      FAIL() << "no GL ES context in this environment: " << e.what();
    }
    game.e().input().screenWidth = kW;
    game.e().input().screenHeight = kH;
    view = std::make_unique<GameView>(*context, engine::ui::FontAsset::contentDefault(game.e()), &game.e().log());
    game.boot();
    game.seconds(0.5);
  }
  void TearDown() override { view.reset(); }

  Image draw() {
    view->render(game.e());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return view->readPixels();
  }
  // Where a canvas rectangle lands on the screen.
  Rect screenRect(const std::string& path) {
    auto* rt = game.at(path).getComponent<engine::ui::RectTransform>();
    if (!rt || !rt->canvas()) throw std::runtime_error("no canvas rectangle at " + path);
    engine::ui::CanvasCamera cam = rt->canvas()->camera();
    std::array<engine::Vec3, 4> c = rt->worldCorners();
    engine::Vec3 lo = cam.worldToScreenPoint(c[0]), hi = cam.worldToScreenPoint(c[2]);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  void press(const std::string& path) {
    auto* b = game.at(path).getComponent<engine::ui::Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->isActiveAndEnabled()) << path;
    b->tap();
    game.frames(1);
  }

  game::testing::GameHarness game;
  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<GameView> view;
};

TEST_F(LevelScenePicture, TheLevelPageShowsItsGroupButtonsWithTheirLabels) {
  const std::string item = "/Canvas/LevelPage/Scroll/Content/LevelItem";
  ASSERT_TRUE(game.at("/Canvas/LevelPage").activeInHierarchy());
  Image page = draw();
  Rect button = screenRect(item);
  ASSERT_GT(button.width, 20);
  ASSERT_GT(button.height, 10);
  EXPECT_GT(button.y, 0);
  EXPECT_LT(button.yMax(), kH) << "the group button is on screen";

  // With the buttons hidden, what was there is the page behind it: most of its area changes.
  // (All of them: a layout would move the next group's button into the first one's place.)
  engine::Transform& content = game.at("/Canvas/LevelPage/Scroll/Content").transform();
  auto showItems = [&](bool on) {
    for (int i = 0; i < content.childCount(); ++i) content.child(i)->object().setActive(on);
  };
  showItems(false);
  Image without = draw();
  showItems(true);
  EXPECT_GT(changedPixels(page, without, button), button.width * button.height / 2);

  // Its label: taking the text away changes pixels inside the label's rectangle and none
  // elsewhere.
  auto* label = game.at(item + "/LevelName").getComponent<engine::ui::Text>();
  ASSERT_NE(label, nullptr);
  ASSERT_FALSE(label->text.empty());
  std::string text = label->text;
  label->text.clear();
  Image unlabelled = draw();
  label->text = text;
  Rect where = screenRect(item + "/LevelName");
  int inside = changedPixels(page, unlabelled, where);
  EXPECT_GT(inside, 20) << "the label \"" << text << "\" shows in its rectangle";
  EXPECT_EQ(changedPixels(page, unlabelled, {0, 0, kW, kH}), inside) << "and nowhere else";
}

TEST_F(LevelScenePicture, InALevelTheRolesStandOutFromTheBackground) {
  press("/Canvas/LevelPage/Scroll/Content/LevelItem");
  ASSERT_TRUE(game.at("/Canvas/GamePage").activeInHierarchy());
  game.seconds(0.5);
  engine::SceneObject* level = nullptr;
  for (engine::Transform* t : game.at("/LevelRoot").transform().children())
    if (t->object().activeSelf()) level = &t->object();
  ASSERT_NE(level, nullptr) << "a level is active";

  Image withRoles = draw();
  int roles = 0;
  engine::Camera* camera = engine::Camera::main(game.e());
  ASSERT_NE(camera, nullptr);
  for (engine::Transform* t : level->transform().children()) {
    engine::SceneObject& role = t->object();
    if (!role.compareTag("role") || !role.activeSelf()) continue;
    ++roles;
    SCOPED_TRACE(role.name());
    // The role's body parts, projected: where the camera sees them the picture is not the
    // background (the same frame with the role hidden).
    role.setActive(false);
    Image background = draw();
    role.setActive(true);
    int seen = 0, differs = 0;
    for (engine::MeshRenderer* part : role.getComponentsInChildren<engine::MeshRenderer>()) {
      engine::Vec3 p = camera->worldToScreenPoint(part->worldMatrix().transformPoint({0, 0, 0}));
      if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) continue;
      ++seen;
      differs += difference(pixel(withRoles, static_cast<int>(p.x), static_cast<int>(p.y)),
                            pixel(background, static_cast<int>(p.x), static_cast<int>(p.y))) > 30;
    }
    ASSERT_GT(seen, 3) << "the camera sees the role's parts";
    // A part may hide behind another part of the same role, rarely more than a few.
    EXPECT_GT(differs, seen * 2 / 3);
  }
  EXPECT_GT(roles, 0);
}

// The sky is drawn, as a gradient, on every level that has one: hidden, its pixels change to the
// camera's plain background; shown again, they come back.
TEST_F(LevelScenePicture, ALostGlContextIsRebuiltMidLevelToTheSamePicture) {
  press("/Canvas/LevelPage/Scroll/Content/LevelItem");
  game.seconds(0.5);
  ASSERT_TRUE(game.at("/Canvas/GamePage").activeInHierarchy());
  Image before = draw();
  ASSERT_EQ(changedPixels(before, draw(), {0, 0, kW, kH}), 0) << "the same state draws the same picture";
  engine::RenderStats drawn = view->stats();
  ASSERT_GT(drawn.drawCalls, 3);

  // What a phone does to an app it sends away: the context goes, with every object in it.
  context->replaceContext();
  view->renderer().rebuildGpuObjects();
  Image after = draw();
  EXPECT_EQ(changedPixels(before, after, {0, 0, kW, kH}), 0)
      << "meshes, textures, the fonts' glyphs, the shadow map and the shaders all came back";
  EXPECT_EQ(view->stats().drawCalls, drawn.drawCalls);
  EXPECT_EQ(view->stats().triangles, drawn.triangles);
  EXPECT_EQ(view->stats().shadowDrawCalls, drawn.shadowDrawCalls);
}

TEST_F(LevelScenePicture, TheSkysPixelsFollowTheSkyObject) {
  press("/Canvas/LevelPage/Scroll/Content/LevelItem");
  game.seconds(0.2);
  engine::Transform& levels = game.at("/LevelRoot").transform();
  for (engine::Transform* t : levels.children()) t->object().setActive(false);
  int skies = 0;
  for (engine::Transform* t : levels.children()) {
    engine::SceneObject& level = t->object();
    engine::Transform* sky = level.transform().find("Sky");
    if (!sky) continue;
    ++skies;
    SCOPED_TRACE(level.name());
    level.setActive(true);
    Image shown = draw();
    sky->object().setActive(false);
    Image hidden = draw();
    sky->object().setActive(true);
    // Where the sky showed: the pixels that changed. Its colour runs from the horizon up.
    int changed = 0, lowest = 255, highest = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (difference(pixel(shown, x, y), pixel(hidden, x, y)) > 30) {
          ++changed;
          lowest = std::min(lowest, static_cast<int>(pixel(shown, x, y).r));
          highest = std::max(highest, static_cast<int>(pixel(shown, x, y).r));
        }
    EXPECT_GT(changed, kW * kH / 100) << "the sky shows behind the set";
    EXPECT_GT(highest - lowest, 15) << "a gradient, not one colour";
    EXPECT_EQ(changedPixels(shown, draw(), {0, 0, kW, kH}), 0) << "shown again, the sky is back";
    level.setActive(false);
  }
  EXPECT_GT(skies, 0);
}

TEST_F(LevelScenePicture, TheSettingsPanelsSwitchSpritesFollowTheSwitches) {
  press("/Canvas/LevelPage/BtnSetting");
  ASSERT_TRUE(game.at("/Canvas/SettingPanel").activeInHierarchy());
  const std::string sound = "/Canvas/SettingPanel/Bg/SoundSwitch", music = "/Canvas/SettingPanel/Bg/MusicSwitch";
  Image on = draw();
  Rect soundBox = screenRect(sound), musicBox = screenRect(music);
  double area = soundBox.width * soundBox.height;

  press(sound);
  Image soundOff = draw();
  EXPECT_GT(changedPixels(on, soundOff, soundBox), area / 4) << "the sound switch shows off";
  EXPECT_EQ(changedPixels(on, soundOff, musicBox), 0) << "the music switch stays as it was";

  press(music);
  Image bothOff = draw();
  EXPECT_GT(changedPixels(soundOff, bothOff, musicBox), area / 4);
  EXPECT_EQ(changedPixels(soundOff, bothOff, soundBox), 0);
  EXPECT_EQ(changedPixels(soundOff, bothOff, musicBox), changedPixels(on, bothOff, musicBox));
  EXPECT_EQ(changedPixels(on, soundOff, soundBox), changedPixels(on, bothOff, soundBox))
      << "both switches look alike when off";

  press(sound);
  press(music);
  EXPECT_EQ(changedPixels(on, draw(), {0, 0, kW, kH}), 0) << "back on, the panel looks as it did";
}

TEST_F(LevelScenePicture, EveryLevelDrawsWithinTheFramesBudget) {
  // The main pass and the canvas: at most 40 draw calls and 20 000 triangles on a phone's frame
  // (the shadow and depth passes are counted apart).
  press("/Canvas/LevelPage/Scroll/Content/LevelItem");
  auto& gm = game.find<game::GameManager_ZAP>();
  int mostCalls = 0, mostTriangles = 0;
  const int levels = game.at("/LevelRoot").transform().childCount();
  ASSERT_GE(levels, 20);
  for (int n = 1; n <= levels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    game.seconds(0.5);
    ASSERT_TRUE(game.at("/LevelRoot/Level_" + std::to_string(n)).activeSelf());
    draw();
    engine::RenderStats st = view->stats();
    EXPECT_LE(st.drawCalls, 40);
    EXPECT_LE(st.triangles, 20000);
    mostCalls = std::max(mostCalls, st.drawCalls);
    mostTriangles = std::max(mostTriangles, st.triangles);
    // On to the next level the way a skipped level goes: the win, the result, "next".
    gm.isHitAllTheRole = true;
    game.seconds(3.1);
    game::EventManager_ZAP::Instance().Emit(game::EventName::NEXT_LEVEL, game::emptyArgs());
    game.frames(1);
  }
  RecordProperty("mostDrawCalls", mostCalls);
  RecordProperty("mostTriangles", mostTriangles);
}

}  // namespace
}  // namespace app::testing
