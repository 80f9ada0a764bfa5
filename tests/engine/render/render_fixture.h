#pragma once
// A real headless GL window and renderer for each test. If no context can be made the test
// fails with the reason (CTest runs these with SDL_VIDEODRIVER=offscreen).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "tests/support/content_font.h"

namespace engine::test {

class RenderTest : public ::testing::Test {
 protected:
  // Width and height of the window in pixels; 9:16 unless a test wants bars.
  void open(int width = 180, int height = 320) {
    renderer.reset();
    context.reset();
    GlContextDef def;
    def.mode = ContextMode::Headless;
    def.width = width;
    def.height = height;
    try {
      context = std::make_unique<GlContext>(def);
    } catch (const GlContextError& e) {
      FAIL() << "no GL ES context in this environment: " << e.what();
    }
    renderer = std::make_unique<Renderer>(*context, RendererSettings{.font = ::test::contentFont()});
  }

  void SetUp() override { open(); }
  void TearDown() override {
    renderer.reset();
    context.reset();
  }

  // Renders the list and reads the frame back; any GL error fails the test.
  Image frame(const RenderList& list) {
    renderer->render(list);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return renderer->readPixels();
  }

  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
};

inline bool near(Rgba8 c, int r, int g, int b, int tolerance = 3) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}
inline bool reddish(Rgba8 c) { return c.r > 120 && c.g < 70 && c.b < 70; }

}  // namespace engine::test
