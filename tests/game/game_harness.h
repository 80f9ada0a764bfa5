#pragma once
// Boots real scenes of the game headless: the run as the game assembles it, with a captured
// log, an in-memory (optionally failing) preference store, the recording host and exact frame
// times.
#include <memory>
#include <string>

#include "engine/host/recording_host.h"
#include "engine/log/log.h"
#include "engine/prefs/failing_pref_store.h"
#include "engine/scene/engine.h"
#include "game/game_run.h"

#ifndef KA_CONTENT_DIR
#error "KA_CONTENT_DIR must name the content folder"
#endif

namespace game::testing {

class GameHarness {
 public:
  explicit GameHarness(std::filesystem::path contentRoot = KA_CONTENT_DIR)
      : run(GameRunOptions{.contentRoot = contentRoot, .lockstepContent = true, .prefs = &prefs, .logSinks = {&log}}),
        engine(&run.engine()),
        recordingHost(run.recordingHost()) {}

  engine::Engine& e() { return *engine; }

  // The boot scene and its first frame of 0 s (which loads the level scene at its end).
  void boot() { run.boot(); }
  // The level scene straight away, without the boot scene.
  void loadLevelScene() { engine->loadSceneNow("LevelScene_ZAP"); }

  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  void seconds(double s, double dt = 1.0 / 60) {
    double t = 0;
    while (t + 1e-9 < s) {
      engine->frame(dt);
      t += dt;
    }
  }

  template <typename T>
  T& find(bool includeInactive = true) {
    T* t = engine->findObjectOfType<T>(includeInactive);
    if (!t) throw std::runtime_error("no component of the wanted type");
    return *t;
  }
  engine::SceneObject& at(const std::string& path) {
    engine::SceneObject* o = engine->findPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }

  // The preference store: a failing store over memory; tests switch failures on and off.
  engine::FailingPrefStore prefs;
  engine::CaptureSink log;
  GameRun run;
  engine::Engine* engine;
  engine::RecordingHost* recordingHost;  // owned by the run's host bridge
};

}  // namespace game::testing
