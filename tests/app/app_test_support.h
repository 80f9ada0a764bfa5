#pragma once
// Headless GL for the app's tests: a hidden window and the game's view, with a small engine of
// canvas and render types whose scenes are written inline.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_view.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/install_ui.h"
#include "tests/support/content_font.h"

namespace app::testing {

inline std::unique_ptr<engine::GlContext> hiddenContext(int w, int h) {
  engine::GlContextDef def;
  def.mode = engine::ContextMode::Headless;
  def.width = w;
  def.height = h;
  return std::make_unique<engine::GlContext>(def);
}

// Compares the colour channels separately and ignores alpha: with the default of 6, red 250
// matches 255 but 248 does not.
inline bool near(engine::Rgba8 c, int r, int g, int b, int tolerance = 6) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Screen y counts up from the bottom; image rows count down from the top.
inline engine::Rgba8 pixel(const engine::Image& img, int x, int screenY) { return img.at(x, img.height - 1 - screenY); }

class ViewTest : public ::testing::Test {
 protected:
  static constexpr int kW = 180, kH = 320;

  void SetUp() override {
    try {
      context = hiddenContext(kW, kH);
    } catch (const engine::GlContextError& e) {
      FAIL() << "no GL ES context in this environment: " << e.what();
    }
    view = std::make_unique<GameView>(*context, ::test::contentFont());
    run = std::make_unique<engine::Engine>();
    run->input().screenWidth = kW;
    run->input().screenHeight = kH;
    engine::registerRenderTypes(run->registry());
    engine::ui::installUi(*run);
  }
  void TearDown() override {
    view.reset();
    run.reset();
    context.reset();
  }

  void build(const std::string& json) {
    engine::SceneDocument doc = engine::SceneLoader::parseText(json, "inline.json");
    engine::SceneLoader::build(*run, doc, run->activeScene(), nullptr);
  }
  engine::SceneObject& at(const std::string& path) {
    engine::SceneObject* o = run->findPath(path);
    // Throwing makes a mistyped path fail the test with that path in the message instead of
    // crashing on a null pointer.
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  template <typename T>
  T& get(const std::string& path) {
    T* c = at(path).getComponent<T>();
    if (!c) throw std::runtime_error("no such component at " + path);
    return *c;
  }
  engine::Image draw() {
    view->render(*run);
    // Checked before the read-back, so an error caught here does not come from readPixels.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return view->readPixels();
  }

  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<GameView> view;
  std::unique_ptr<engine::Engine> run;
};

}  // namespace app::testing
