// A level in motion: six ragdoll roles and two wooden boxes falling and tumbling on a floor.
// Each iteration is one engine frame of exactly one fixed step, timed against one bare Bullet
// step of the same world (the same bodies and joints, nothing of the engine around it). The
// counters give both times, their ratio and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_counter.h"
#include "engine/content/content_store.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/engine.h"
#include "game/game_types.h"
#include "game/gameplay/role.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct RagdollStage {
  engine::MemoryPrefStore prefs;
  engine::Engine e{engine::EngineConfig{.contentRoot = KA_CONTENT_DIR, .prefs = &prefs}};
  std::vector<engine::Rigidbody*> bodies;

  RagdollStage() {
    game::installGame(e);
    e.time().fixedDeltaTime = 0.02f;
    engine::SceneObject& floor = e.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 4});
    floor.addComponent<engine::BoxCollider>().size = {20, 1, 20};
    const char* rigs[] = {"role.json", "role_green.json", "role_red.json", "role_yellow.json", "role.json", "role_red.json"};
    for (int i = 0; i < 6; ++i) {
      engine::SceneObject& r = e.loadPrefab(e.content().root() / "prefabs" / rigs[i]);
      r.setName("Role_" + std::to_string(i));
      r.transform().setPosition({(i % 3 - 1) * 1.2f, 0.3f * (i / 3), 3.0f + 1.5f * (i / 3)});
    }
    for (int i = 0; i < 2; ++i) {
      engine::SceneObject& b = e.loadPrefab(e.content().root() / "prefabs/box.json");
      b.transform().setPosition({-0.6f + 1.2f * i, 1.5f, 4.5f});
    }
    e.frame(0.02);
    for (game::Role* role : e.findObjectsOfType<game::Role>()) role->EnableRagdoll(true);
    bodies = e.findObjectsOfType<engine::Rigidbody>();
    kick();
    for (int i = 0; i < 50; ++i) e.frame(0.02);  // warm up: bodies built, pools and caches sized
  }

  // Keeps everything moving: an upward, sideways push on every body now and then.
  void kick() {
    float s = 1;
    for (engine::Rigidbody* b : bodies) {
      b->wakeUp();
      b->addForce({0.4f * s, 1.2f, 0.3f * s}, engine::ForceMode::VelocityChange);
      s = -s;
    }
  }
};

void BM_RagdollLevelFrameAgainstBullet(benchmark::State& state) {
  RagdollStage stage;
  engine::PhysicsWorld& world = engine::PhysicsSystem::of(stage.e).world();
  double frameNs = 0, bulletNs = 0;
  long n = 0;
  std::size_t allocs = 0;
  for (auto _ : state) {
    if (n % 60 == 0) stage.kick();
    std::size_t before = bench::allocationCount();
    auto t0 = Clock::now();
    stage.e.frame(0.02);
    auto t1 = Clock::now();
    allocs += bench::allocationCount() - before;
    world.step(0.02f);
    auto t2 = Clock::now();
    frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bulletNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++n;
  }
  state.counters["bodies"] = static_cast<double>(stage.bodies.size());
  state.counters["frame_us"] = frameNs / n / 1000;
  state.counters["bullet_us"] = bulletNs / n / 1000;
  state.counters["ratio"] = bulletNs > 0 ? frameNs / bulletNs : 0;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / n;
}
BENCHMARK(BM_RagdollLevelFrameAgainstBullet)->Iterations(2000);

}  // namespace
