// The level scene loaded by address through the content store, cold (a new run, so every file
// is read and decoded again), from the content folder and from its archive, with frames stepped
// at 60 Hz as a window steps them (the workers get the time between frames a game gives them):
// the wall time of the load, its frames, the longest main-thread frame and how many took over
// 8 ms. Then every handle is released and the store is asked what it still holds. And the game's
// own way in: its boot (the boot scene built and its first frame, the window's first frame), then
// frames at 60 Hz until the level scene is up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "game/game_run.h"
#include "game/gameplay/game_manager.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif
#ifndef KA_CONTENT_ARCHIVE
#define KA_CONTENT_ARCHIVE "content.zip"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr auto kFramePeriod = std::chrono::nanoseconds(16'666'667);
constexpr double kLongFrameMs = 8;

// Frames of a 60 Hz loop: each starts at its tick (or at once when the last one ran late).
struct FrameWatch {
  Clock::time_point next = Clock::now();
  double longest = 0;
  int frames = 0, overLong = 0;
  void frame(engine::Engine& e) {
    frame([&] { e.frame(1.0 / 60); });
  }
  template <typename Fn>
  void frame(Fn&& step) {
    std::this_thread::sleep_until(next);
    Clock::time_point f = Clock::now();
    next = std::max(next + kFramePeriod, f);
    step();
    double took = ms(Clock::now() - f);
    longest = std::max(longest, took);
    if (took > kLongFrameMs) ++overLong;
    ++frames;
  }
};

void loadLevelScene(benchmark::State& state, const char* source) {
  double loadMs = 0, longestMs = 0, frames = 0, overLong = 0, held = 0, assets = 0;
  for (auto _ : state) {
    game::GameRun run{{.contentRoot = source}};
    engine::Engine& e = run.engine();
    engine::ContentStore& store = e.content();
    Clock::time_point start = Clock::now();
    engine::SceneHandle scene = store.loadScene("ZAP/Scenes/LevelScene");
    auto pictures = store.loadAssets<engine::Texture>("levelSpr", nullptr);
    FrameWatch watch;
    while (!scene.isDone() || !pictures.isDone()) watch.frame(e);
    loadMs += ms(Clock::now() - start);
    longestMs = std::max(longestMs, watch.longest);
    frames += watch.frames;
    overLong += watch.overLong;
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
  state.counters["frames_over_8ms"] = overLong / runs;
  state.counters["held_after_release"] = held / runs;
  state.counters["assets_after_release"] = assets / runs;
}

void BM_LoadLevelSceneFromFolder(benchmark::State& state) { loadLevelScene(state, KA_CONTENT_DIR); }
void BM_LoadLevelSceneFromArchive(benchmark::State& state) { loadLevelScene(state, KA_CONTENT_ARCHIVE); }
void bootIntoLevelScene(benchmark::State& state, const char* source) {
  double bootMs = 0, longestMs = 0, frames = 0, overLong = 0, levels = 0;
  for (auto _ : state) {
    // As a window runs it: its built-in scene loads spread over load frames.
    game::GameRun run{{.contentRoot = source, .spreadSceneLoads = true}};
    engine::Engine& e = run.engine();
    Clock::time_point start = Clock::now();
    run.boot();
    bootMs = std::max(bootMs, ms(Clock::now() - start));
    FrameWatch watch;
    game::GameManager_ZAP* gm = nullptr;
    while (watch.frames < 1200 && !((gm = e.findObjectOfType<game::GameManager_ZAP>()) && gm->levelRoot))
      watch.frame([&] { run.frame(1.0 / 60); });
    if (!gm || !gm->levelRoot) {
      state.SkipWithError("the level scene did not come up in 20 s");
      return;
    }
    longestMs = std::max(longestMs, watch.longest);
    frames += watch.frames;
    overLong += watch.overLong;
    levels = gm->levelRoot->childCount();
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["boot_ms"] = bootMs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames"] = frames / runs;
  state.counters["frames_over_8ms"] = overLong / runs;
  state.counters["levels"] = levels;
}

void BM_BootIntoLevelSceneFromFolder(benchmark::State& state) { bootIntoLevelScene(state, KA_CONTENT_DIR); }
void BM_BootIntoLevelSceneFromArchive(benchmark::State& state) { bootIntoLevelScene(state, KA_CONTENT_ARCHIVE); }
BENCHMARK(BM_BootIntoLevelSceneFromFolder)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BootIntoLevelSceneFromArchive)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLevelSceneFromFolder)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLevelSceneFromArchive)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
