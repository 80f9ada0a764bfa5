#pragma once
// What a replayed session needs beyond a scripted one: a watcher of each recorded frame (the
// window that shows a replay draws and paces it there).
#include <functional>

namespace app {

class ScenarioSession;

struct ReplayHooks {
  // After each `step` frame, with its time step.
  std::function<void(ScenarioSession&, double dt)> afterStep;
};

}  // namespace app
