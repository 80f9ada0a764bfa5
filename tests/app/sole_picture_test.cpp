// The roles' shoe soles at the phone's full size (1080 x 1920): wherever a sole's bottom faces
// the camera, it is drawn in one colour. Two faces of a shoe that lie in one plane fight for the
// depth and stripe it dark and light, as it showed on roles sitting in levels 5, 9 and 19 and on
// flying ragdolls.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/font_asset.h"
#include "tests/game/game_harness.h"

namespace app::testing {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr int kW = 1080, kH = 1920;

struct SoleSpread {
  int samples = 0;
  int spread = 0;  // brightest minus darkest sample
};

class SolePicture : public ::testing::Test {
 protected:
  void open(int level) {
    try {
      context = hiddenContext(kW, kH);
    } catch (const engine::GlContextError& e) {
      FAIL() << "no GL ES context in this environment: " << e.what();
    }
    game = std::make_unique<game::testing::GameHarness>();
    game->e().input().screenWidth = kW;
    game->e().input().screenHeight = kH;
    game->prefs.setInt("LastLevelID", level);
    view = std::make_unique<GameView>(*context, engine::ui::FontAsset::contentDefault(game->e()), &game->e().log());
    game->boot();
    game->seconds(0.5);
    game->at("/Canvas/LevelPage/Scroll/Content/LevelItem").getComponent<engine::ui::Button>()->tap();
    game->seconds(1.5);
    // Only the leg under test is drawn: nothing else can cover its sole or share its colours.
    game->at("/Canvas").setActive(false);
    everything.clear();
    for (engine::SceneObject* root : game->e().activeScene().roots)
      for (engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>()) everything.push_back(r);
  }
  void TearDown() override {
    view.reset();
    game.reset();
    context.reset();
  }

  std::vector<engine::MeshRenderer*> lowerLegs() {
    std::vector<engine::MeshRenderer*> out;
    for (engine::MeshRenderer* r : everything)
      if (r->object().name().starts_with("LowerLeg") && r->object().activeInHierarchy()) out.push_back(r);
    return out;
  }

  // The sole's bottom (the leg's own units: 0.4 below the knee) seen on a grid of points well
  // inside its edges; none when it faces away from the camera.
  std::optional<SoleSpread> soleAsDrawn(engine::MeshRenderer& leg) {
    engine::Camera* camera = engine::Camera::main(game->e());
    engine::Mat4 m = leg.worldMatrix();
    Vec3 centre = m.transformPoint({0, -0.40f, 0.045f});
    Vec3 down = m.transformVector({0, -1, 0}).normalized();
    Vec3 toCamera = (camera->transform().position() - centre).normalized();
    if (engine::dot(down, toCamera) < 0.3f) return std::nullopt;
    for (engine::MeshRenderer* r : everything) r->setEnabled(r == &leg);
    view->render(game->e());
    engine::Image frame = view->readPixels();
    for (engine::MeshRenderer* r : everything) r->setEnabled(true);
    SoleSpread s;
    int darkest = 255 * 3, brightest = 0;
    for (float x = -0.04f; x <= 0.0401f; x += 0.02f)
      for (float z = -0.03f; z <= 0.1201f; z += 0.025f) {
        Vec3 p = camera->worldToScreenPoint(m.transformPoint({x, -0.40f, z}));
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) continue;
        engine::Rgba8 c = pixel(frame, static_cast<int>(p.x), static_cast<int>(p.y));
        int b = c.r + c.g + c.b;
        darkest = std::min(darkest, b);
        brightest = std::max(brightest, b);
        ++s.samples;
      }
    s.spread = (brightest - darkest) / 3;
    return s;
  }

  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<game::testing::GameHarness> game;
  std::unique_ptr<GameView> view;
  std::vector<engine::MeshRenderer*> everything;
};

TEST_F(SolePicture, SolesFacingTheCameraAreOneColourAsPosedAndTurnedAnyWay) {
  for (int level : {5, 9, 19}) {
    SCOPED_TRACE("level " + std::to_string(level));
    open(level);
    if (HasFatalFailure()) return;
    engine::Camera* camera = engine::Camera::main(game->e());
    ASSERT_NE(camera, nullptr);
    int seen = 0;
    for (engine::MeshRenderer* leg : lowerLegs()) {
      SCOPED_TRACE(leg->object().path());
      if (auto s = soleAsDrawn(*leg)) {
        ++seen;
        EXPECT_GT(s->samples, 20);
        EXPECT_LT(s->spread, 40) << "as posed";
      }
      // As a flying ragdoll may turn it: the sole towards the camera, square on and at a slant.
      engine::Transform& t = leg->transform();
      Vec3 toCamera = (camera->transform().position() - t.position()).normalized();
      for (float slant : {0.0f, 35.0f, 65.0f}) {
        Quat soleToCamera = Quat::fromToRotation(Vec3::down(), toCamera);
        t.setRotation(Quat::angleAxis(slant, camera->transform().right()) * soleToCamera);
        auto s = soleAsDrawn(*leg);
        ASSERT_TRUE(s) << "turned " << slant << " degrees off the camera";
        ++seen;
        EXPECT_GT(s->samples, 20);
        EXPECT_LT(s->spread, 40) << "turned " << slant << " degrees off the camera";
      }
    }
    EXPECT_GT(seen, 0);
    TearDown();
  }
}

}  // namespace
}  // namespace app::testing
