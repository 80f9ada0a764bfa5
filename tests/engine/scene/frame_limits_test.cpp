#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <algorithm>
#include <functional>

#include "scene_test_support.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Runs a hook every frame, or when destroyed.
class Hooks : public Component {
 public:
  std::function<void(Hooks&)> onUpdate, onDestroyed;
  void update() override {
    if (onUpdate) onUpdate(*this);
  }
  void onDestroy() override {
    if (onDestroyed) onDestroyed(*this);
  }
};

int mentions(const CaptureSink& log, LogLevel level, std::string_view text) {
  return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&](const CaptureSink::Line& l) {
    return l.level == level && l.text.find(text) != std::string::npos;
  }));
}

struct FrameLimits : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("ka_limits_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  CaptureSink log;
  bool respawning = true;  // off before teardown, so that the engine's last flush calms down
  std::function<void(Hooks&)> respawn;
  std::unique_ptr<Engine> e;
  FrameLimits() {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Next.json") << R"({"objects": [{"name": "NextRoot"}]})";
    e = std::make_unique<Engine>(EngineConfig{.contentRoot = dir});
    e->registry().add<Hooks>("Hooks");
    e->log().addSink(&log);
  }
  ~FrameLimits() override {
    respawning = false;
    e.reset();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(FrameLimits, LoadSceneNowIsRefusedFromInsideAFrameAndTheDeferredLoadStillWorks) {
  SceneObject& caller = e->createObject("Caller");
  Hooks& h = caller.addComponent<Hooks>();
  h.onUpdate = [](Hooks& self) {
    self.engine().loadSceneNow("Next");
    self.transform().setLocalPosition({1, 0, 0});  // the caller still stands: nothing was freed
  };
  e->frame(0.02);
  EXPECT_EQ(mentions(log, LogLevel::Error, "loadSceneNow(\"Next\") refused"), 1);
  EXPECT_EQ(e->findPath("/NextRoot"), nullptr);
  EXPECT_EQ(caller.transform().localPosition(), Vec3(0, 0, 0)) << "the refusal ends the call";

  // loadScene is the way from there.
  h.onUpdate = [](Hooks& self) { self.engine().loadScene("Next"); };
  e->frame(0.02);
  EXPECT_NE(e->findPath("/NextRoot"), nullptr);
  EXPECT_EQ(mentions(log, LogLevel::Error, "refused"), 1);

  // Between frames it loads at once.
  e->loadSceneNow("Next");
  EXPECT_NE(e->findPath("/NextRoot"), nullptr);
}

TEST_F(FrameLimits, ADestructionFlushThatNeverCalmsDownIsCutAndSaidOnce) {
  // An object whose destruction makes another one, forever.
  respawn = [this](Hooks& self) {
    if (!respawning) return;
    SceneObject& again = self.engine().createObject("Again");
    again.addComponent<Hooks>().onDestroyed = respawn;
    self.engine().destroy(&again);
  };
  SceneObject& first = e->createObject("First");
  first.addComponent<Hooks>().onDestroyed = respawn;
  e->destroy(&first);
  e->frame(0.02);
  e->frame(0.02);
  EXPECT_EQ(mentions(log, LogLevel::Warning, "destruction stopped after 16 passes: 1 objects and 0 components left"), 1)
      << "once a run, not once a frame";
}

TEST_F(FrameLimits, ASceneUnloadThatNeverEmptiesAndDroppedFixedStepTimeAreSaidOnce) {
  // A scene unload that keeps finding new roots in the scene going away.
  SceneObject& stubborn = e->createObject("Stubborn");
  respawn = [this](Hooks& self) {
    if (!respawning) return;
    self.engine().createObject("More").addComponent<Hooks>().onDestroyed = respawn;
  };
  stubborn.addComponent<Hooks>().onDestroyed = respawn;
  e->loadSceneNow("Next");
  EXPECT_EQ(mentions(log, LogLevel::Warning, "scene unload stopped after 4 passes"), 1);
  EXPECT_NE(e->findPath("/NextRoot"), nullptr);

  // Fixed steps: 100 of 0.02 s fit in a frame; the rest of a 3 s frame is dropped and said.
  e->frame(3.0);
  e->frame(3.0);
  EXPECT_EQ(mentions(log, LogLevel::Warning, "fixed steps: 1 s of game time dropped at the limit of 100 steps"), 1);
}

}  // namespace
