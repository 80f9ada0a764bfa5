// The level scene loaded by address through the content store, cold (a new run, so every file
// is read and decoded again), from the content folder and from its archive: the wall time of the
// load and the longest main-thread frame while it ran. Then every handle is released and the
// store is asked what it still holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "game/game_run.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif
#ifndef KA_CONTENT_ARCHIVE
#define KA_CONTENT_ARCHIVE "content.zip"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void loadLevelScene(benchmark::State& state, const char* source) {
  double loadMs = 0, longestMs = 0, frames = 0, held = 0, assets = 0;
  for (auto _ : state) {
    game::GameRun run{{.contentRoot = source}};
    engine::Engine& e = run.engine();
    engine::ContentStore& store = e.content();
    Clock::time_point start = Clock::now();
    engine::SceneHandle scene = store.loadScene("ZAP/Scenes/LevelScene");
    auto pictures = store.loadAssets<engine::Texture>("levelSpr", nullptr);
    double longest = 0;
    int n = 0;
    while (!scene.isDone() || !pictures.isDone()) {
      Clock::time_point f = Clock::now();
      e.frame(1.0 / 60);
      longest = std::max(longest, ms(Clock::now() - f));
      ++n;
    }
    loadMs += ms(Clock::now() - start);
    longestMs = std::max(longestMs, longest);
    frames += n;
    if (!scene.succeeded() || !pictures.succeeded()) state.SkipWithError("the load failed");
    scene.release();
    pictures.release();
    held += store.heldCount();
    assets += store.loadedAssetCount();
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadMs / runs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames"] = frames / runs;
  state.counters["held_after_release"] = held / runs;
  state.counters["assets_after_release"] = assets / runs;
}

void BM_LoadLevelSceneFromFolder(benchmark::State& state) { loadLevelScene(state, KA_CONTENT_DIR); }
void BM_LoadLevelSceneFromArchive(benchmark::State& state) { loadLevelScene(state, KA_CONTENT_ARCHIVE); }
BENCHMARK(BM_LoadLevelSceneFromFolder)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLevelSceneFromArchive)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
