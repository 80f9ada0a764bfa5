// Heap allocations in real play: the headless autoplay of every level (choosing, aiming and
// punching like a player), counted by the process-wide counter around the game's share of the
// work only (its frames, the touches and events the player gives it; not the aiming), on the main
// thread (the content's workers, decoding a downloaded picture beside play, are counted apart). Each
// level's activation (the way in and its first frame), its play (from the next frame to the
// win) and the result panel's wait are counted apart, and printed per level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "alloc_counter.h"
#include "app/autoplay_watch.h"
#include "app/scenario.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif

namespace {

struct LevelAllocations {
  int level = 0;
  std::size_t activation = 0, play = 0, resultWait = 0, otherThreads = 0;
  long playFrames = 0, playFramesAllocating = 0;
};

void BM_AutoplayAllocations(benchmark::State& state) {
  const app::CommandTable commands = app::allScenarioCommands();
  std::vector<LevelAllocations> levels;
  for (auto _ : state) {
    levels.clear();
    std::ostream out(nullptr);  // the session's lines go nowhere: a growing text would allocate
    app::ScenarioOptions options;
    options.run.contentRoot = KA_CONTENT_DIR;
    // The game still formats and writes its lines; the runner's sink (which masks variables in a
    // copy of each line, as a window's console sink does not) lets them go.
    options.printLevel = engine::LogLevel::Error;
    app::ScenarioSession session(options, out);
    commands.at("boot")(session, {});
    std::size_t before = 0, beforeAll = 0;
    app::AutoplayPart part{};
    // KA_ALLOC_TRACE=play (or activation, wait) writes the call stack of each allocation in that
    // part to stderr.
    const char* traceWhat = std::getenv("KA_ALLOC_TRACE");
    auto traced = [&](app::AutoplayPart p) {
      if (!traceWhat) return false;
      const char* name = p == app::AutoplayPart::Play ? "play" : p == app::AutoplayPart::Activation ? "activation" : "wait";
      return std::strcmp(traceWhat, name) == 0;
    };
    auto& watch = session.extension<app::AutoplayWatch>();
    watch.enter = [&](int level, app::AutoplayPart p) {
      part = p;
      if (p == app::AutoplayPart::Activation && (levels.empty() || levels.back().playFrames > 0)) levels.emplace_back();
      if (p == app::AutoplayPart::Play) levels.back().level = level;
      if (traced(p)) std::fprintf(stderr, "alloc-part level %d %d\n", level, static_cast<int>(p));
      before = bench::threadAllocationCount();
      beforeAll = bench::allocationCount();
      bench::traceThreadAllocations(traced(p));
    };
    watch.leave = [&] {
      bench::traceThreadAllocations(false);
      std::size_t n = bench::threadAllocationCount() - before;
      LevelAllocations& l = levels.back();
      l.otherThreads += bench::allocationCount() - beforeAll - n;
      switch (part) {
        case app::AutoplayPart::Activation: l.activation += n; break;
        case app::AutoplayPart::ResultWait: l.resultWait += n; break;
        case app::AutoplayPart::Play:
          l.play += n;
          ++l.playFrames;
          if (n) ++l.playFramesAllocating;
          break;
      }
    };
    commands.at("autoplay")(session, {});
    watch = {};
  }
  std::size_t play = 0, activation = 0, wait = 0, others = 0;
  long frames = 0, allocating = 0;
  std::fprintf(stderr, "level  activation  play  play frames (allocating)  result wait  other threads\n");
  for (const LevelAllocations& l : levels) {
    std::fprintf(stderr, "%5d  %10zu  %4zu  %11ld (%ld)  %11zu  %13zu\n", l.level, l.activation, l.play, l.playFrames,
                 l.playFramesAllocating, l.resultWait, l.otherThreads);
    play += l.play;
    activation += l.activation;
    wait += l.resultWait;
    frames += l.playFrames;
    allocating += l.playFramesAllocating;
    others += l.otherThreads;
  }
  double n = levels.empty() ? 1 : static_cast<double>(levels.size());
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["play_frames"] = static_cast<double>(frames);
  state.counters["allocs/play_frame"] = frames ? static_cast<double>(play) / static_cast<double>(frames) : 0;
  state.counters["play_frames_allocating"] = static_cast<double>(allocating);
  state.counters["allocs/activation"] = static_cast<double>(activation) / n;
  state.counters["allocs/result_wait"] = static_cast<double>(wait) / n;
  state.counters["other_threads"] = static_cast<double>(others);
}
BENCHMARK(BM_AutoplayAllocations)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
