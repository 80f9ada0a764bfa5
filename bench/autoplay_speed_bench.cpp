// The headless autoplay of every level, as the scenario runner's `autoplay` plays it (choosing,
// aiming and punching like a player, waiting for each result), timed from the run's assembly to
// its last frame. Counters: game seconds played, wall seconds taken and their ratio (how many
// times faster than real time the game runs headless).
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/scenario.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif

namespace {

void BM_AutoplayEveryLevel(benchmark::State& state) {
  const app::CommandTable commands = app::allScenarioCommands();
  double gameSeconds = 0, wallSeconds = 0;
  int levels = 0;
  for (auto _ : state) {
    std::ostringstream out;
    auto t0 = std::chrono::steady_clock::now();
    app::ScenarioOptions options;
    options.run.contentRoot = KA_CONTENT_DIR;
    app::ScenarioSession session(options, out);
    commands.at("boot")(session, {});
    commands.at("autoplay")(session, {});
    auto t1 = std::chrono::steady_clock::now();
    gameSeconds += session.engine().time().unscaledTime;
    wallSeconds += std::chrono::duration<double>(t1 - t0).count();
    levels = 0;
    for (std::size_t at = out.str().find("autoplay level="); at != std::string::npos; at = out.str().find("autoplay level=", at + 1))
      ++levels;
  }
  state.counters["levels"] = levels;
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["wall_s"] = wallSeconds / static_cast<double>(state.iterations());
  state.counters["game/wall"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_AutoplayEveryLevel)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
