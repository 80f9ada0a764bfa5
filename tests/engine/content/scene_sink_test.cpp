// The content store on its own, without an engine: scene loads by address reach the scenes only
// through the sink the frame hands it, in the order they were asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/content/content_store.h"
#include "engine/content/scene_sink.h"
#include "engine/scene/scene_loader.h"

namespace engine::test {
namespace {

const std::filesystem::path kStore = KA_TEST_DATA "/store";

struct RecordingSink : SceneSink {
  std::vector<std::string> swapped, errors;
  std::vector<int> unloaded;
  std::string refuse;  // a swap throws this when set
  int nextHandle = 40;
  int callbacks = 0;

  int swapInScene(const std::string& name, const SceneDocument& doc) override {
    EXPECT_NE(doc.json, nullptr) << name;
    if (!refuse.empty()) throw SceneFileError(refuse);
    swapped.push_back(name);
    return nextHandle++;
  }
  bool unloadScene(int handle) override {
    unloaded.push_back(handle);
    return handle == 40;
  }
  void runCallback(const std::function<void()>& fn) override {
    ++callbacks;
    fn();
  }
  void logError(const std::string& message) override { errors.push_back(message); }
};

struct StoreAlone : ::testing::Test {
  ContentStore store{kStore};
  RecordingSink sink;
  StoreAlone() { store.setLockstep(true); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      store.handOff(sink);
      store.sceneLoadPoint(sink);
    }
  }
};

TEST_F(StoreAlone, AQuickSceneLoadWaitsForAnEarlierOneStillReading) {
  // Stage reads its prefab files in stages; Other is one file, gathered first.
  auto stage = store.loadScene("Scenes/Stage");
  auto other = store.loadScene("Scenes/Other");
  int done = 0;
  stage.onCompleted([&] { ++done; });
  other.onCompleted([&] { ++done; });
  frames(2);
  EXPECT_TRUE(sink.swapped.empty()) << "Other swapped before Stage";
  frames(10);
  ASSERT_TRUE(stage.succeeded()) << stage.error();
  ASSERT_TRUE(other.succeeded()) << other.error();
  EXPECT_EQ(sink.swapped, (std::vector<std::string>{"Stage", "Other"}));
  EXPECT_EQ(stage.result()->handle, 40);
  EXPECT_EQ(other.result()->handle, 41);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(sink.callbacks, 2);

  auto unloadStage = store.unloadScene(stage);
  auto unloadOther = store.unloadScene(other);
  frames(2);
  EXPECT_EQ(sink.unloaded, (std::vector<int>{40, 41}));
  EXPECT_TRUE(unloadStage.succeeded());
  EXPECT_EQ(unloadOther.error(), "Scenes/Other: that scene is not loaded");
}

TEST_F(StoreAlone, ARefusedSwapFailsTheLoadAndIsLoggedOnlyWhenTheLoadWasAlreadyDone) {
  sink.refuse = "scenes/Other.json: /Other: bad field";
  auto later = store.loadScene("Scenes/Other");
  frames(4);
  EXPECT_EQ(later.error(), "Scenes/Other: scenes/Other.json: /Other: bad field");
  EXPECT_TRUE(sink.errors.empty());

  store.instantAddress("Scenes/Other");
  auto instant = store.loadScene("Scenes/Other");
  ASSERT_TRUE(instant.succeeded());  // done when asked for, before its swap
  frames(1);
  EXPECT_EQ(sink.errors, (std::vector<std::string>{"Scenes/Other: scenes/Other.json: /Other: bad field"}));
  EXPECT_TRUE(sink.swapped.empty());
}

}  // namespace
}  // namespace engine::test
