// A level that comes round again is rebuilt from its file. Against a first build and activation of
// the same level from the same file: the heap allocations of each, and the heap still in use after
// many rebuilds (each old level freed at the end of its frame), which should not grow.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "alloc_counter.h"
#include "engine/scene/engine.h"
#include "game/game_run.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif

namespace {

// Level 7: roles, a button and a door, the busiest of the first levels.
constexpr const char* kLevel = "Level_7";
constexpr const char* kLevelFile = "prefabs/levels/level_07.json";

struct LevelSceneRun {
  game::GameRun run{{.contentRoot = KA_CONTENT_DIR}};
  engine::Engine& e = run.engine();
  engine::Transform* root = nullptr;
  LevelSceneRun() {
    run.boot();
    root = &e.findPath("/LevelRoot")->transform();
  }
};

void BM_LevelFirstBuildAndActivation(benchmark::State& state) {
  LevelSceneRun run;
  std::size_t allocs = 0;
  for (auto _ : state) {
    std::size_t before = bench::allocationCount();
    engine::SceneObject& made = run.e.loadPrefab(kLevelFile, run.root);
    allocs += bench::allocationCount() - before;
    state.PauseTiming();
    run.e.destroy(&made);
    run.e.frame(1.0 / 60);
    state.ResumeTiming();
  }
  state.counters["allocs/level"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFirstBuildAndActivation);

void BM_LevelRebuild(benchmark::State& state) {
  LevelSceneRun run;
  auto rebuild = [&] {
    engine::SceneObject& fresh = run.e.rebuildFromPrefab(run.root->find(kLevel)->object());
    fresh.setActive(true);
  };
  // As the game does: the level played is put away (after its win) before it comes round again.
  auto putAway = [&] { run.root->find(kLevel)->object().setActive(false); };
  for (int i = 0; i < 3; ++i) {  // pools and caches reach their size
    putAway();
    rebuild();
    run.e.frame(1.0 / 60);
  }
  std::size_t heapBefore = mallinfo2().uordblks;
  std::size_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    putAway();
    state.ResumeTiming();
    std::size_t before = bench::allocationCount();
    rebuild();
    allocs += bench::allocationCount() - before;
    state.PauseTiming();
    run.e.frame(1.0 / 60);  // the old level is freed at the end of the frame
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["allocs/level"] = static_cast<double>(allocs) / n;
  state.counters["heap_growth_bytes/rebuild"] =
      (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / n;
}
BENCHMARK(BM_LevelRebuild);

}  // namespace
