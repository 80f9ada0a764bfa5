// The system's low-memory call: the by-name cache lets go of the plain data nothing holds, which
// loads again when next named, and keeps what is in use and what carries state of the run.
#include <gtest/gtest.h>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine::test {
namespace {

struct MixerLike {
  float volume = 0;  // set by the run; a fresh copy would forget it
};

TEST(LowMemory, DropsWhatNothingHoldsKeepsWhatIsUsedAndSaysSoInOneLine) {
  Engine e{EngineConfig{.contentRoot = KA_CONTENT_DIR}};
  CaptureSink log;
  e.log().addSink(&log);
  ContentStore& store = e.content();
  std::shared_ptr<Sprite> shown = store.sprite("aim");
  store.sprite("btn_more");  // nobody keeps it (nor its picture)
  std::shared_ptr<Texture> picture = store.texture("btn_next");
  store.cached<MixerLike>("mixer", [] { return std::make_shared<MixerLike>(); })->volume = -20;

  e.lowMemory();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines[0].text, "low memory: 2 cached assets that nothing used were let go") << "btn_more's sprite and picture";

  EXPECT_EQ(store.sprite("aim"), shown) << "what a scene shows stays the same object";
  EXPECT_EQ(store.texture("btn_next"), picture);
  EXPECT_EQ(store.texture("aim"), shown->texture()) << "and so does the picture a kept sprite holds";
  std::shared_ptr<Sprite> again = store.sprite("btn_more");
  ASSERT_TRUE(again && again->texture());
  EXPECT_GT(again->texture()->width(), 0) << "what went loads again when named";
  auto mixer = store.cached<MixerLike>("mixer", [] { return std::make_shared<MixerLike>(); });
  EXPECT_EQ(mixer->volume, -20) << "a kind not marked reloadable keeps its state";
  e.log().removeSink(&log);
}

}  // namespace
}  // namespace engine::test
