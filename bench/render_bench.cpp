// Renderer cost on the headless (llvmpipe) context: a busy game-like frame and a busy level of
// the real game against the clear-only baseline. glFinish makes each iteration include the GPU
// work, not just queuing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "app/game_view.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/engine.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/game_run.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif

namespace {

using namespace engine;

FontData contentFont() {
  const char* file = KA_CONTENT_DIR "/fonts/wqy-microhei.ttc";
  return {.key = file, .file = file, .bytes = nullptr};
}

struct BenchScene {
  GlContext context{GlContextDef{.mode = ContextMode::Headless, .width = 540, .height = 960}};
  Renderer renderer{context, RendererSettings{.font = contentFont()}};
  Material red{.color = {0.9f, 0.2f, 0.2f, 1}, .texture = nullptr};
  Material grey{.color = {0.7f, 0.7f, 0.7f, 1}, .texture = nullptr};
  Material blue{.color = {0.2f, 0.4f, 0.9f, 1}, .texture = nullptr};
  std::shared_ptr<Texture> icon;
  MeshId box, capsule, sphere;
  RenderList list;

  BenchScene() {
    box = renderer.addMesh(makeBox(), "box");
    capsule = renderer.addMesh(makeCapsule(0.25f, 1.0f), "capsule");
    sphere = renderer.addMesh(makeSphere(0.2f), "sphere");
    std::vector<std::uint8_t> px(32 * 32 * 4, 255);
    icon = std::make_shared<Texture>("icon", 32, 32, std::move(px));
  }

  void fillBusy() {
    list.clear();
    list.camera.position = {0, 5, -9};
    list.camera.rotation = Quat::lookRotation(Vec3{0, 0.5f, 0} - list.camera.position);
    for (int i = 0; i < 30; ++i) {
      float x = (i % 6 - 2.5f) * 1.2f, z = (i / 6) * 1.2f;
      MeshId mesh = i % 3 == 0 ? box : (i % 3 == 1 ? capsule : sphere);
      const Material& mat = i % 3 == 0 ? grey : (i % 3 == 1 ? red : blue);
      list.addMesh(mesh, mat, Mat4::translation({x, 0.5f, z}), true);
    }
    for (int i = 0; i < 40; ++i) {
      float x = 10.0f + (i % 8) * 64.0f, y = 40.0f + (i / 8) * 64.0f;
      if (i % 2)
        list.drawTexture(icon, {x, y, 56, 56}, {0, 0, 1, 1}, {1, 0.8f, 0.3f, 1});
      else
        list.drawRect({x, y, 56, 56}, {0.1f, 0.1f, 0.1f, 0.6f});
    }
    TextStyle title{.size = 40, .color = {1, 1, 1, 1}, .hAlign = HAlign::Center, .vAlign = VAlign::Middle};
    list.drawText("Level 1-20", {0, 860, 540, 60}, title);
    list.drawText("\u5173\u5361\u5F00\u59CB", {0, 780, 540, 60}, title);
    list.drawText("Tap to punch", {0, 380, 540, 40}, {.size = 28, .color = {1, 1, 1, 1}, .hAlign = HAlign::Center});
  }
};

// One context per benchmark: creating it is not what is measured.
class Render : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    scene = std::make_unique<BenchScene>();
    scene->fillBusy();
  }
  void TearDown(const benchmark::State&) override { scene.reset(); }
  std::unique_ptr<BenchScene> scene;
};

BENCHMARK_DEFINE_F(Render, ClearOnlyFrame)(benchmark::State& state) {
  for (auto _ : state) {
    scene->renderer.renderClearOnly({0.2f, 0.3f, 0.4f, 1});
    glFinish();
  }
}

BENCHMARK_DEFINE_F(Render, BusyFrame)(benchmark::State& state) {
  scene->renderer.render(scene->list);  // the first frame rasterises the glyphs
  for (auto _ : state) {
    scene->renderer.render(scene->list);
    glFinish();
  }
  state.counters["drawCalls"] = scene->renderer.stats().drawCalls;
  state.counters["triangles"] = scene->renderer.stats().triangles;
  if (const char* shot = std::getenv("KA_BENCH_SCREENSHOT")) scene->renderer.saveScreenshot(shot);
}

BENCHMARK_DEFINE_F(Render, BusyFrameRebuildingTheList)(benchmark::State& state) {
  // As the engine does it: the list is filled anew every frame.
  for (auto _ : state) {
    scene->fillBusy();
    scene->renderer.render(scene->list);
    glFinish();
  }
}

BENCHMARK_REGISTER_F(Render, ClearOnlyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(Render, BusyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(Render, BusyFrameRebuildingTheList)->Unit(benchmark::kMicrosecond);

// The real game at 540 x 960 on its busiest level (five roles on props), just after a punch:
// one role flies as a ragdoll and the hit effect plays. Each iteration draws the frozen state:
// the walk over the scene, the canvas, and the GL work.
struct BusyLevel {
  static constexpr int kLevel = 19;
  engine::MemoryPrefStore prefs;
  game::GameRun run{{.contentRoot = KA_CONTENT_DIR, .prefs = &prefs, .screenWidth = 540, .screenHeight = 960}};
  engine::Engine& e = run.engine();
  GlContext context{GlContextDef{.mode = ContextMode::Headless, .width = 540, .height = 960}};
  app::GameView view{context, contentFont()};

  BusyLevel() {
    prefs.setInt("LastLevelID", kLevel);
    run.boot();
    game::EventManager_ZAP::Instance().Emit(game::EventName::CHOOSE_LEVEL, game::emptyArgs());
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    punchFirstRole();
    for (int i = 0; i < 8; ++i) e.frame(1.0 / 60);
    view.render(e);  // the first frame makes meshes, materials and glyphs
  }
  // A tap on the middle of the first role's body, as a player would punch it.
  void punchFirstRole() {
    engine::SceneObject* root = e.find("LevelRoot");
    engine::Camera* camera = engine::Camera::main(e);
    if (!root || !camera) return;
    for (engine::Transform* level : root->transform().children()) {
      if (!level->object().activeSelf()) continue;
      for (engine::Transform* t : level->children()) {
        if (!t->object().compareTag("role")) continue;
        engine::Vec3 sum;
        int n = 0;
        for (engine::MeshRenderer* part : t->object().getComponentsInChildren<engine::MeshRenderer>()) {
          sum = sum + part->worldMatrix().transformPoint({0, 0, 0});
          ++n;
        }
        if (n == 0) continue;
        engine::Vec3 p = camera->worldToScreenPoint(sum * (1.0f / n));
        for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
          engine::Touch touch;
          touch.phase = phase;
          touch.position = {p.x, p.y};
          e.input().queueTouch(touch);
          e.frame(1.0 / 60);
        }
        return;
      }
    }
  }
};

// Arg: 1 with the sun's shadow map, 0 without, to weigh what the shadows cost.
void BM_BusyLevelFrame(benchmark::State& state) {
  BusyLevel level;
  level.view.scene().shadowSettings.enabled = state.range(0) != 0;
  level.view.render(level.e);
  std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    level.view.render(level.e);
    glFinish();
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["drawCalls"] = level.view.stats().drawCalls;
  state.counters["triangles"] = level.view.stats().triangles;
  state.counters["shadowDrawCalls"] = level.view.stats().shadowDrawCalls;
  state.counters["shadowTriangles"] = level.view.stats().shadowTriangles;
  state.counters["meshes"] = static_cast<double>(level.view.scene().list().meshes().size());
  state.counters["particles"] = static_cast<double>(level.view.scene().list().particles().size());
  if (const char* shot = std::getenv("KA_BENCH_LEVEL_SCREENSHOT")) level.view.saveScreenshot(shot);
}

void BM_BusyLevelClearOnly(benchmark::State& state) {
  BusyLevel level;
  for (auto _ : state) {
    level.view.renderer().renderClearOnly({0.2f, 0.3f, 0.4f, 1});
    glFinish();
  }
}

// Where a level frame's time goes. Each pass's share comes from frames timed pass by pass (the
// shares of the timed sum). The lit pass is split by leaving out, in turn, what its draws show:
// the sky, the floor, the stage's set and the rest (roles, props, the glove, the stick); what
// each leaving out saves is a share of the whole frame. The saves do not add up exactly: what a
// left-out mesh hid gets drawn instead.
struct PassShares {
  double clear = 0, shadowMap = 0, opaque = 0, particles = 0, canvas = 0;
  static constexpr const char* kParts[] = {"sky", "floor", "set", "objects"};
  double without[4] = {};
  void add(const engine::PassTimes& t) {
    clear += t.clear;
    shadowMap += t.shadowMap + t.cameraDepth;
    opaque += t.opaque;
    particles += t.particles;
    canvas += t.canvas;
  }
  static bool isPart(int part, std::string_view mesh) {
    bool set = mesh.starts_with("set_");
    switch (part) {
      case 0: return mesh == "sky";
      case 1: return mesh == "floor";
      case 2: return set;
      default: return mesh != "sky" && mesh != "floor" && !set;
    }
  }
  void report(benchmark::State& state, double frame) const {
    double n = static_cast<double>(state.iterations());
    double sum = clear + shadowMap + opaque + particles + canvas;
    if (sum <= 0 || frame <= 0) return;
    state.counters["timed_frame_us"] = sum / n;
    state.counters["pass_clear"] = clear / sum;
    state.counters["pass_shadow_map"] = shadowMap / sum;
    state.counters["pass_opaque"] = opaque / sum;
    state.counters["pass_particles"] = particles / sum;
    state.counters["pass_canvas"] = canvas / sum;
    for (int p = 0; p < 4; ++p) state.counters[std::string("saves_") + kParts[p]] = 1 - without[p] / frame;
  }
};

// The level frame beside an empty window clearing the same 540 x 960 screen, both on the same
// software renderer, in turn within one run so that the machine's load weighs on both alike:
// the frame with and without the sun's shadows, as multiples of the empty window's, and the
// shadow pass's share of the frame (what leaving it out saves). The empty window's frame is timed
// as the third of three clears in a row, as a window that only clears runs; the first clear
// after a level frame (empty_after_level_us) costs more on llvmpipe and would flatter the ratio.
// Further frames each iteration weigh the passes and the parts of the lit pass (PassShares).
void BM_LevelFrameAgainstEmptyWindow(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BusyLevel level;
  auto timed = [](auto&& draw) {
    auto t0 = Clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  };
  double empty = 0, emptyAfterLevel = 0, shadowed = 0, plain = 0;
  auto clear = [&] { level.view.renderer().renderClearOnly({0.2f, 0.3f, 0.4f, 1}); };
  bool& shadows = level.view.scene().shadowSettings.enabled;
  engine::Renderer& renderer = level.view.renderer();
  PassShares passes;
  for (auto _ : state) {
    emptyAfterLevel += timed(clear);
    timed(clear);
    empty += timed(clear);
    shadows = true;
    shadowed += timed([&] { level.view.render(level.e); });
    shadows = false;
    plain += timed([&] { level.view.render(level.e); });
    // One more frame with shadows, pass by pass (the waits between passes make it slower); then
    // one without each part of the lit pass.
    shadows = true;
    renderer.setPassTiming(true);
    level.view.render(level.e);
    renderer.setPassTiming(false);
    passes.add(renderer.passTimes());
    for (int p = 0; p < 4; ++p) {
      renderer.setLeftOut([p](std::string_view mesh) { return PassShares::isPart(p, mesh); });
      passes.without[p] += timed([&] { level.view.render(level.e); });
    }
    renderer.setLeftOut({});
  }
  shadows = true;
  passes.report(state, shadowed);
  double n = static_cast<double>(state.iterations());
  state.counters["empty_us"] = empty / n;
  state.counters["empty_after_level_us"] = emptyAfterLevel / n;
  state.counters["frame_us"] = shadowed / n;
  state.counters["frame_no_shadows_us"] = plain / n;
  state.counters["ratio"] = shadowed / empty;
  state.counters["ratio_no_shadows"] = plain / empty;
  state.counters["shadow_share"] = (shadowed - plain) / shadowed;
}
BENCHMARK(BM_LevelFrameAgainstEmptyWindow)->Unit(benchmark::kMillisecond);

// Every level of the first group as it stands after its start, each in a run of its own on one
// context: the frame cost across all of them, and the most draw calls any level needs.
void BM_EveryLevelFrame(benchmark::State& state) {
  constexpr int kLevels = 20;
  GlContext context{GlContextDef{.mode = ContextMode::Headless, .width = 540, .height = 960}};
  app::GameView view{context, contentFont()};
  struct Run {
    engine::MemoryPrefStore prefs;
    std::unique_ptr<game::GameRun> game;
  };
  std::vector<std::unique_ptr<Run>> runs;
  int most = 0, worst = 0, total = 0, mostShadow = 0, mostTriangles = 0;
  for (int level = 1; level <= kLevels; ++level) {
    auto run = std::make_unique<Run>();
    run->prefs.setInt("LastLevelID", level);
    run->game = std::make_unique<game::GameRun>(
        game::GameRunOptions{.contentRoot = KA_CONTENT_DIR, .prefs = &run->prefs, .screenWidth = 540, .screenHeight = 960});
    engine::Engine& e = run->game->engine();
    run->game->boot();
    game::EventManager_ZAP::Instance().Emit(game::EventName::CHOOSE_LEVEL, game::emptyArgs());
    for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
    view.render(e);
    int calls = view.stats().drawCalls;
    mostShadow = std::max(mostShadow, view.stats().shadowDrawCalls);
    mostTriangles = std::max(mostTriangles, view.stats().triangles);
    total += calls;
    if (calls > most) most = calls, worst = level;
    runs.push_back(std::move(run));
  }
  for (auto _ : state)
    for (auto& run : runs) {
      view.render(run->game->engine());
      glFinish();
    }
  state.counters["levels"] = kLevels;
  state.counters["maxDrawCalls"] = most;
  state.counters["maxDrawCallsLevel"] = worst;
  state.counters["meanDrawCalls"] = static_cast<double>(total) / kLevels;
  state.counters["maxShadowDrawCalls"] = mostShadow;
  state.counters["maxTriangles"] = mostTriangles;
  // Engines end in reverse order of making, as the run-wide "current engine" expects.
  while (!runs.empty()) runs.pop_back();
}
BENCHMARK(BM_EveryLevelFrame)->Unit(benchmark::kMillisecond);

// Only the walk over the scene and the canvas that fills the list, without drawing it.
void BM_BusyLevelGather(benchmark::State& state) {
  BusyLevel level;
  std::size_t before = bench::allocationCount();
  for (auto _ : state) level.view.scene().gather(level.e);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_BusyLevelClearOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyLevelGather)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyLevelFrame)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
