// Renderer cost on the headless (llvmpipe) context: a busy game-like frame against the
// clear-only baseline. glFinish makes each iteration include the GPU work, not just queuing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

struct BenchScene {
  GlContext context{GlContextDef{.mode = ContextMode::Headless, .width = 540, .height = 960}};
  Renderer renderer{context};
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

}  // namespace


