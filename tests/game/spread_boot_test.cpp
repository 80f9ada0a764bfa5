// A window's run spreads its built-in scene loads over load frames that the game does not see:
// booted and played that way, the game logs, asks the host and ends up the same as a run whose
// loads happen whole, frame for frame.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/host/recording_host.h"
#include "engine/log/log.h"
#include "engine/scene/engine.h"
#include "game/game_run.h"

namespace game {
namespace {

struct Played {
  std::vector<engine::CaptureSink::Line> log;
  std::vector<std::string> world;
  std::vector<std::string> hostCalls;
  double time = 0;
  long frames = 0;
  int loadFrames = 0;
};

// Boots and plays `gameFrames` frames of the game with two taps; load frames are not counted.
Played play(bool spread, int gameFrames) {
  Played out;
  engine::CaptureSink log;
  GameRun run({.contentRoot = KA_CONTENT_DIR, .logSinks = {&log}, .spreadSceneLoads = spread});
  engine::Engine& e = run.engine();
  auto tap = [&](int frame) -> std::optional<engine::Touch> {
    if (frame == 40) return engine::Touch{.fingerId = 0, .position = {540, 700}, .phase = engine::TouchPhase::Began, .deltaPosition = {}};
    if (frame == 42) return engine::Touch{.fingerId = 0, .position = {540, 700}, .phase = engine::TouchPhase::Ended, .deltaPosition = {}};
    if (frame == 90) return engine::Touch{.fingerId = 0, .position = {540, 1100}, .phase = engine::TouchPhase::Began, .deltaPosition = {}};
    if (frame == 93) return engine::Touch{.fingerId = 0, .position = {540, 1100}, .phase = engine::TouchPhase::Ended, .deltaPosition = {}};
    return std::nullopt;
  };
  run.boot();
  int played = 0;
  if (!spread) played = 1;  // the boot's frame of 0 s ran inside boot()
  while (played < gameFrames) {
    if (!e.loadingScene())
      if (auto t = tap(played)) e.input().queueTouch(*t);
    GameRun::FrameKind kind = run.frame(1.0 / 60);
    if (kind == GameRun::FrameKind::Load) {
      // The workers read while the window waits for its next frame; how many load frames that
      // takes is the machine's business, and the game's frames do not depend on it.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++out.loadFrames;
      EXPECT_LT(out.loadFrames, 20000) << "the load never ends";
      if (out.loadFrames >= 20000) break;
    } else {
      ++played;
    }
  }
  out.log = log.lines;
  e.forEachObject([&](engine::SceneObject& o) { out.world.push_back(o.path() + (o.activeInHierarchy() ? "" : " -")); });
  out.hostCalls = run.recordingHost()->lines();
  out.time = e.time().time;
  out.frames = e.time().frameCount;
  return out;
}

TEST(SpreadBoot, PlaysAsARunWhoseLoadsAreWhole) {
  Played whole = play(false, 150);
  Played spread = play(true, 150);
  EXPECT_EQ(whole.loadFrames, 0);
  // The boot scene and the level scene, each gathered on the workers and built over frames.
  EXPECT_GT(spread.loadFrames, 10);
  EXPECT_EQ(spread.frames, whole.frames);
  EXPECT_EQ(spread.time, whole.time);
  EXPECT_EQ(spread.log, whole.log);
  EXPECT_EQ(spread.hostCalls, whole.hostCalls);
  EXPECT_EQ(spread.world, whole.world);
  EXPECT_GT(whole.world.size(), 1000u) << "the level scene is up";
}

}  // namespace
}  // namespace game
