// Physics step cost: a scene of the game's size, six ragdolls of 11 bodies and two boxes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace {

using engine::BodyId;
using engine::PhysicsWorld;
using engine::ShapeDef;
using engine::Vec3;

constexpr float kDt = 0.02f;

struct Scene {
  std::vector<engine::test::Ragdoll> ragdolls;
  std::vector<BodyId> boxes;
};

// Ragdolls close enough to knock into each other, kicked, with two boxes dropped onto them.
Scene buildScene(PhysicsWorld& world) {
  Scene s;
  engine::test::makeFloor(world);
  for (int i = 0; i < 6; ++i) {
    s.ragdolls.push_back(engine::test::makeRagdoll(world, {static_cast<float>(i) * 1.2f - 3.0f, 0.3f, 0}));
  }
  for (int i = 0; i < 2; ++i) {
    s.boxes.push_back(world.createBody(
        {.position = {static_cast<float>(i) * 2.0f - 1.0f, 3.0f, 0}, .mass = 3, .shapes = {ShapeDef::box({0.4f, 0.4f, 0.4f})}}));
  }
  return s;
}

void kick(PhysicsWorld& world, const Scene& s, float strength) {
  for (const auto& r : s.ragdolls) world.addImpulse(r.bodies[engine::test::kPelvis], {strength, strength * 0.3f, 0});
}

// A fresh scene played for N steps: falling, knocking over, settling.
void BM_PhysicsRagdollScene(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    PhysicsWorld world;
    Scene s = buildScene(world);
    kick(world, s, 8.0f);
    state.ResumeTiming();
    for (int i = 0; i < steps; ++i) world.step(kDt);
    benchmark::DoNotOptimize(world.position(s.boxes[0]));
  }
  state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_PhysicsRagdollScene)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);

// One step of the same scene kept awake by a kick every second: the per-frame cost in play,
// and the heap allocations per step once warmed up (should be 0).
void BM_PhysicsRagdollStep(benchmark::State& state) {
  PhysicsWorld world;
  Scene s = buildScene(world);
  int n = 0;
  auto play = [&] {
    if (n++ % 50 == 0) kick(world, s, (n / 50) % 2 ? 6.0f : -6.0f);
    world.step(kDt);
  };
  for (int i = 0; i < 500; ++i) play();
  std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    play();
    benchmark::DoNotOptimize(world.movedBodies().size());
  }
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsRagdollStep);

}  // namespace
