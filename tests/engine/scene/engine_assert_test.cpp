#include <gtest/gtest.h>

#include "engine/scene/engine_assert.h"
#include "scene_test_support.h"

using namespace engine;
using namespace engine::testing;

namespace {

void brokenInvariant() { ENGINE_ASSERT(1 + 1 == 3, "arithmetic holds"); }

#if !defined(NDEBUG) || defined(KA_ASSERTS_STOP)
TEST(EngineAssert, ABrokenInvariantStopsADebugOrSanitizerBuild) {
  EXPECT_DEATH(brokenInvariant(), "broken invariant at .*engine_assert_test.cpp:[0-9]+: arithmetic holds");
}
#else
TEST(EngineAssert, ABrokenInvariantIsLoggedOnceInARelease) {
  CaptureSink log;
  Engine e;
  e.log().addSink(&log);
  brokenInvariant();
  brokenInvariant();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_TRUE(log.lines[0].text.starts_with("broken invariant at ")) << log.lines[0].text;
  EXPECT_TRUE(log.lines[0].text.ends_with("engine_assert_test.cpp:11: arithmetic holds (1 + 1 == 3)")) << log.lines[0].text;
}
#endif

}  // namespace
