/*
 * Creates real headless contexts and checks their size, description and window, then checks that a
 * bad video driver is reported as a GlContextError with its cause.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/gl_context.h"

namespace engine {
namespace {

TEST(GlContext, HeadlessGivesAnEsContextOfTheAskedSize) {
  GlContextDef def;
  def.mode = ContextMode::Headless;
  def.width = 90;
  def.height = 160;
  GlContext ctx(def);
  int w = 0, h = 0;
  ctx.drawableSize(w, h);
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 160);
  EXPECT_TRUE(ctx.headless());
  EXPECT_NE(ctx.description().find("OpenGL ES 3"), std::string::npos) << ctx.description();
  EXPECT_NE(ctx.description().find(ctx.videoDriver()), std::string::npos);
  // A second context in the same process, one after the other, works as well.
  GlContext again(def);
  // ctx is still alive here, so the two windows must differ.
  EXPECT_NE(again.window(), ctx.window());
}

TEST(GlContext, AnUnusableVideoDriverFailsWithTheReason) {
  const char* before = std::getenv("SDL_VIDEODRIVER");
  // Copied because setenv may invalidate the pointer from getenv.
  std::string saved = before ? before : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  GlContextDef def;
  def.mode = ContextMode::Headless;
  try {
    GlContext ctx(def);
    // This records a failure without leaving the function, so the variable is still restored
    // below.
    ADD_FAILURE() << "made a context on a driver that does not exist";
  } catch (const GlContextError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot start SDL video"), std::string::npos) << e.what();
  }
  // A variable that was unset before is unset again, not left as an empty string.
  if (before)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace engine
