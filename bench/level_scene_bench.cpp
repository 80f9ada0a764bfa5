// A frame of the level scene in play, and one emission on the event bus, with the heap
// allocations per iteration reported as a counter (steady frames should show 0).
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/scene/engine.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/game_run.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif

namespace {

struct LevelSceneRun {
  game::GameRun run{{.contentRoot = KA_CONTENT_DIR}};
  engine::Engine& e = run.engine();
  LevelSceneRun() {
    run.boot();
    game::EventManager_ZAP::Instance().Emit(game::EventName::CHOOSE_LEVEL, game::emptyArgs());
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);  // warm up pools and caches
  }
};

void BM_LevelSceneFrame(benchmark::State& state) {
  LevelSceneRun run;
  std::size_t before = bench::allocationCount();
  for (auto _ : state) run.e.frame(1.0 / 60);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelSceneFrame);

void BM_EventBusEmit(benchmark::State& state) {
  LevelSceneRun run;
  auto& bus = game::EventManager_ZAP::Instance();
  int calls = 0;
  for (int i = 0; i < 4; ++i)
    bus.On("BENCH", game::Handler(&calls + i, "count", [&calls](const game::ValueArray&) { ++calls; }));
  game::ValueArray args{std::string("Bob_1"), engine::Vec3{1, 2, 3}};
  bus.Emit("BENCH", args);  // the first emission sizes the snapshot
  std::size_t before = bench::allocationCount();
  for (auto _ : state) bus.Emit("BENCH", args);
  state.counters["allocs/emit"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_EventBusEmit);

}  // namespace


