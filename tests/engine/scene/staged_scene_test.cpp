// A scene built a budget of objects at a time, beside the running scene, and then swapped in:
// the same objects as a build at once, nothing of it seen or woken before the swap, and a refusal
// in a late step leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/content/content_store.h"
#include "engine/content/scene_sink.h"
#include "engine/scene/scene_loader.h"
#include "scene_test_support.h"

using namespace engine;
using namespace engine::testing;

namespace {

struct StagedSceneTest : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<Engine> e;
  StagedSceneTest() {
    dir = std::filesystem::temp_directory_path() /
          ("ka_staged_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    e = std::make_unique<Engine>(EngineConfig{.contentRoot = dir});
    registerProbe(*e);
    write("prefabs/hand.json", R"({"name": "Hand", "components": [{"type": "Probe", "label": "hand", "target": "Finger"}],
      "children": [{"name": "Finger", "children": [{"name": "Nail"}]}, {"name": "Thumb"}]})");
    write("scenes/Old.json", R"({"objects": [{"name": "Old"}]})");
    write("scenes/Main.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "label": "a", "peer": "/C/Hand2"}], "children": [
        {"name": "A1", "children": [{"name": "A11"}, {"name": "A12"}]},
        {"prefab": "prefabs/hand.json", "overrides": {"Finger/Nail": {"name": "Claw"}}},
        {"name": "A2"}]},
      {"name": "B", "active": false, "children": [{"name": "B1"}]},
      {"name": "C", "children": [{"prefab": "prefabs/hand.json", "name": "Hand2", "children": [{"name": "Ring"}]}]}
    ]})");
  }
  ~StagedSceneTest() override {
    e.reset();
    std::filesystem::remove_all(dir);
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

  // Every object of the loaded scenes, depth-first, with what the loader set.
  std::vector<std::string> world() const {
    std::vector<std::string> out;
    e->forEachObject([&](SceneObject& o) {
      std::string line = o.path() + (o.activeInHierarchy() ? "" : " (inactive)");
      if (Probe* p = o.getComponent<Probe>()) {
        line += " probe " + p->label;
        if (p->target) line += " target " + p->target->object().path();
        if (p->peer) line += " peer " + p->peer->object().path();
      }
      out.push_back(line);
    });
    return out;
  }

  SceneDocument main() { return SceneLoader::parse(*e, "scenes/Main.json"); }
};

TEST_F(StagedSceneTest, EveryBudgetBuildsTheSameSceneAsABuildAtOnce) {
  e->loadSceneNow("Main");
  const std::vector<std::string> atOnce = world();
  // In the file's order, the prefab's overrides and the placing file's own children applied.
  ASSERT_EQ(atOnce, (std::vector<std::string>{
                        "/A probe a peer /C/Hand2", "/A/A1", "/A/A1/A11", "/A/A1/A12",
                        "/A/Hand probe hand target /A/Hand/Finger", "/A/Hand/Finger", "/A/Hand/Finger/Claw",
                        "/A/Hand/Thumb", "/A/A2", "/B (inactive)", "/B/B1 (inactive)", "/C",
                        "/C/Hand2 probe hand target /C/Hand2/Finger", "/C/Hand2/Finger", "/C/Hand2/Finger/Nail",
                        "/C/Hand2/Thumb", "/C/Hand2/Ring"}));

  for (std::size_t per : {1u, 2u, 3u, 7u, 100u}) {
    SCOPED_TRACE("budget " + std::to_string(per));
    e->loadSceneNow("Old");
    std::size_t before = e->objectCount();
    auto staged = e->stageScene("Main", main());
    int steps = 0;
    for (;;) {
      std::size_t budget = per;
      ++steps;
      if (staged->build(budget)) break;
      ASSERT_LT(steps, 100);
      // Between steps the old scene runs on, and nothing of the new one is in it yet.
      e->frame(1.0 / 60);
      EXPECT_EQ(world(), std::vector<std::string>{"/Old"});
    }
    EXPECT_EQ(e->objectCount(), before + 17);
    // A placed prefab is made whole in one step, so a step may go over its budget: 11 steps of
    // objects at 1 a step, then one for the 3 handles and the 3 probes' checks (8 handles weigh
    // one object). At 100 the whole scene, handles included, fits one.
    if (per == 1) {
      EXPECT_EQ(steps, 12);
    }
    if (per == 100) {
      EXPECT_EQ(steps, 1);
    }
    staged->swapIn();
    EXPECT_EQ(world(), atOnce);
  }
}

TEST_F(StagedSceneTest, ARefusalInALateStepLeavesNothingAndTheOldSceneRuns) {
  struct Case {
    const char* what;
    const char* lastRoot;
    const char* error;
  };
  const Case cases[] = {
      {"a bad field", R"({"name": "Z", "components": [{"type": "Probe", "counter": "four"}]})",
       "/Z: Probe: field 'counter': expected an integer"},
      {"a handle to nothing, found when the handles resolve", R"({"name": "Z", "components": [{"type": "Probe", "peer": "/Nowhere"}]})",
       "/Z: Probe: field 'peer': no object at '/Nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("scenes/Bad.json", std::string(R"({"objects": [{"name": "A", "children": [{"name": "A1"}, {"name": "A2"}, {"name": "A3"}]}, )") +
                                 c.lastRoot + "]}");
    e->loadSceneNow("Old");
    std::size_t before = e->objectCount();
    auto staged = e->stageScene("Bad", SceneLoader::parse(*e, "scenes/Bad.json"));
    std::string error;
    for (int step = 0; step < 20 && error.empty(); ++step) {
      std::size_t budget = 1;
      try {
        if (staged->build(budget)) break;
      } catch (const SceneFileError& ex) {
        error = ex.what();
      }
      ASSERT_TRUE(step > 0 || error.empty()) << "refused before anything was built";
    }
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(e->objectCount(), before);
    e->frame(1.0 / 60);
    EXPECT_EQ(world(), std::vector<std::string>{"/Old"});
  }
}

TEST_F(StagedSceneTest, AStagedSceneDroppedOrOutlivedByNoEngineFreesWhatItBuilt) {
  e->loadSceneNow("Old");
  std::size_t before = e->objectCount();
  {
    auto staged = e->stageScene("Main", main());
    std::size_t budget = 5;
    staged->build(budget);
    EXPECT_GT(e->objectCount(), before);
  }
  EXPECT_EQ(e->objectCount(), before);

  // The engine goes first: its objects go with it, and the staged scene then does nothing.
  auto staged = e->stageScene("Main", main());
  std::size_t budget = 5;
  staged->build(budget);
  e.reset();
  staged.reset();
}

// Asks for a built-in scene on its third frame, as a boot screen does.
class Switcher : public Component {
 public:
  std::string next;
  int frames = 0;
  template <typename V>
  void fields(V& v) {
    v("next", next);
  }
  void update() override {
    if (++frames == 3) engine().loadScene(next);
  }
};

// What the systems see at each frame's end.
class FrameEnds : public EngineSystem {
 public:
  FrameEnds(Engine& e, std::vector<std::string>& seen) : e_(e), seen_(seen) {}
  void onFrameEnd() override {
    std::string scene = e_.activeScene().name;
    seen_.push_back(std::to_string(e_.time().frameCount) + " " + std::to_string(e_.time().deltaTime) + " " + scene +
                    " " + std::to_string(e_.objectCount()));
  }

 private:
  Engine& e_;
  std::vector<std::string>& seen_;
};

TEST_F(StagedSceneTest, ABuiltInLoadSpreadOverLoadFramesEndsItsFrameAsAWholeLoadDoes) {
  write("scenes/Start.json", R"({"objects": [{"name": "Boot", "components": [{"type": "Switcher", "next": "Main"}]}]})");
  auto run = [&](bool spread, int& loadFrames) {
    std::vector<std::string> seen;
    Engine engine(EngineConfig{.contentRoot = dir, .spreadSceneLoads = spread});
    registerProbe(engine);
    engine.registry().add<Switcher>("Switcher");
    engine.addSystem(std::make_unique<FrameEnds>(engine, seen));
    engine.content().setSceneBuildBudget(2);
    engine.loadSceneNow("Start");
    loadFrames = 0;
    for (int frames = 0; frames < 8;) {
      bool load = engine.loadingScene();
      engine.frame(1.0 / 50);
      if (load) {
        ++loadFrames;
        if (loadFrames > 5000) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      } else {
        ++frames;
      }
    }
    return seen;
  };
  int wholeLoads = 0, spreadLoads = 0;
  std::vector<std::string> whole = run(false, wholeLoads);
  std::vector<std::string> spread = run(true, spreadLoads);
  EXPECT_EQ(wholeLoads, 0);
  EXPECT_GE(spreadLoads, 9) << "17 objects at 2 a load frame, and the swap";
  // The third frame ends in the new scene, its time step its own: the load frames between
  // its scene-load point and its end are nobody's.
  ASSERT_EQ(whole.size(), 8u);
  EXPECT_EQ(whole[2], "3 0.020000 Main 17");
  EXPECT_EQ(spread, whole);
}

}  // namespace
