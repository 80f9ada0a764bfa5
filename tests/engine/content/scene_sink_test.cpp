// The content store on its own, without an engine: scene loads by address reach the scenes only
// through the sink the frame hands it, in the order they were asked for.
#include <gtest/gtest.h>

#include <algorithm>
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
  std::string refuse;      // a build throws this when set
  std::size_t objects = 1;  // what each staged scene has to build
  int nextHandle = 40;
  int callbacks = 0;
  int staged = 0, builds = 0;

  // Spends the budget on its objects; swapped in once all are built.
  struct Staged : StagedScene {
    RecordingSink& sink;
    std::string name;
    std::size_t left;
    Staged(RecordingSink& s, std::string n) : sink(s), name(std::move(n)), left(s.objects) {}
    bool build(std::size_t& budget) override {
      ++sink.builds;
      if (!sink.refuse.empty()) throw SceneFileError(sink.refuse);
      std::size_t made = std::min(left, budget);
      left -= made;
      budget -= made;
      return left == 0;
    }
    int swapIn() override {
      EXPECT_EQ(left, 0u) << name;
      sink.swapped.push_back(name);
      return sink.nextHandle++;
    }
  };

  std::unique_ptr<StagedScene> stageScene(const std::string& name, const SceneDocument& doc) override {
    EXPECT_NE(doc.json, nullptr) << name;
    ++staged;
    return std::make_unique<Staged>(*this, name);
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

TEST_F(StoreAlone, AScenePastTheBudgetBuildsOverFramesAndALaterLoadWaitsForItsSwap) {
  store.setSceneBuildBudget(10);
  sink.objects = 25;  // three scene-load points at 10 a frame
  auto stage = store.loadScene("Scenes/Stage");
  auto other = store.loadScene("Scenes/Other");
  int frame = 0;
  std::vector<std::pair<int, std::size_t>> swaps;  // (frame, how many swapped by then)
  while (!other.isDone() && frame < 30) {
    frames(1);
    ++frame;
    if (swaps.empty() || swaps.back().second != sink.swapped.size()) swaps.emplace_back(frame, sink.swapped.size());
  }
  ASSERT_TRUE(stage.succeeded()) << stage.error();
  ASSERT_TRUE(other.succeeded()) << other.error();
  EXPECT_EQ(sink.swapped, (std::vector<std::string>{"Stage", "Other"}));
  // 10 + 10 + 5 for Stage, which swaps in at the scene-load point after; Other starts building
  // on the rest of that frame's budget and swaps three frames later.
  ASSERT_EQ(swaps.size(), 3u);
  EXPECT_EQ(swaps[2].first - swaps[1].first, 3);
  EXPECT_EQ(sink.builds, 6);
}

TEST_F(StoreAlone, AReleasedLoadStopsBuildingAndNeverSwaps) {
  store.setSceneBuildBudget(10);
  sink.objects = 100;
  auto stage = store.loadScene("Scenes/Stage");
  for (int i = 0; i < 30 && sink.builds == 0; ++i) frames(1);
  ASSERT_EQ(sink.builds, 1);
  stage.release();
  frames(3);
  EXPECT_EQ(sink.builds, 1);
  EXPECT_TRUE(sink.swapped.empty());
}

}  // namespace
}  // namespace engine::test
