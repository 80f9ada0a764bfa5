// The game's role ragdolls against bare Bullet. N roles (1 to 48) go limp on a floor; each
// iteration is one engine frame of one fixed step, timed next to one step of two bare Bullet
// worlds holding the same ragdolls: one without continuous collision detection, one with the
// engine's CCD numbers. The three worlds get the same pushes at the same frames.
//
//   Tumbling: the ragdolls lie on the floor and get a small upward kick every 60 frames.
//   Flying:   every 100 frames (two seconds of play) they stand up again and take the punch's
//             knock-back, fly and land, as after a hit in a level.
//
// Counters: frame_us, raw_us (bare Bullet), raw_ccd_us (bare Bullet with CCD), their ratios
// frame/raw, frame/raw_ccd and raw_ccd/raw, and the heap allocations per game frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "alloc_counter.h"
#include "engine/content/content_store.h"
#include "engine/physics/ccd_tuning.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/engine.h"
#include "game/game_types.h"
#include "game/gameplay/role.h"
#include "raw_bullet_ragdolls.h"

#ifndef KA_CONTENT_DIR
#define KA_CONTENT_DIR "content"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kDt = 0.02f;
// The punch's knock-back: forward and upward force 15 each (GameManager's defaults).
const engine::Vec3 kKnockBack{0, 15, 15};
const engine::Vec3 kKick{0.4f, 1.2f, 0.3f};

enum class Phase { Tumbling, Flying };

// N roles of the game on a floor of the same size and place as the bare worlds'.
struct GameRoles {
  struct Body {
    engine::BodyId id;
    engine::Pose standing;
  };
  engine::MemoryPrefStore prefs;
  engine::Engine e{engine::EngineConfig{.contentRoot = KA_CONTENT_DIR, .prefs = &prefs}};
  engine::PhysicsWorld* world = nullptr;
  std::vector<Body> bodies;
  std::vector<engine::BodyId> spines, hips;

  GameRoles(const std::vector<bench::RolePlacement>& roles, engine::SolverPasses passes) {
    game::installGame(e);
    // Before the joints are made: they take the kind of cone-twist the solver goes with.
    engine::PhysicsSystem::of(e).world().setSolverPasses(passes);
    e.time().fixedDeltaTime = kDt;
    engine::SceneObject& floor = e.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 4});
    floor.addComponent<engine::BoxCollider>().size = {40, 1, 40};
    const char* rigs[] = {"role.json", "role_green.json", "role_red.json", "role_yellow.json"};
    for (std::size_t i = 0; i < roles.size(); ++i) {
      engine::SceneObject& r = e.loadPrefab(e.content().root() / "prefabs" / rigs[i % 4]);
      r.setName("Role_" + std::to_string(i));
      r.transform().setPosition({roles[i].x, 0, roles[i].z});
    }
    e.frame(kDt);  // bodies built, kinematic, standing
    world = &engine::PhysicsSystem::of(e).world();
    for (game::Role* role : e.findObjectsOfType<game::Role>()) {
      role->EnableRagdoll(true);
      // A role knocking over another is a game event (a log line, the knock's event), once per
      // pair in a level; the frames measured here are the physics of the flight.
      role->DisableRagdollCollisions();
      for (const auto& rb : role->ragdollRigidbodies) {
        engine::BodyId id = rb->bodyId();
        bodies.push_back({id, world->pose(id)});
        if (rb->object().name() == "Spine") spines.push_back(id);
        if (rb->object().name() == "Hips") hips.push_back(id);
      }
    }
  }

  // Straight through the physics world, so that none of it is timed as the game's frame.
  void standUp() {
    for (const Body& b : bodies) {
      world->setPose(b.id, b.standing.position, b.standing.rotation);
      world->setLinearVelocity(b.id, {});
      world->setAngularVelocity(b.id, {});
    }
  }
  void punch(engine::Vec3 impulse) {
    for (engine::BodyId id : spines) world->addImpulse(id, impulse);
    for (engine::BodyId id : hips) world->addImpulse(id, impulse * 0.6f);
  }
  void kick(engine::Vec3 v) {
    float s = 1;
    for (const Body& b : bodies) {
      world->addImpulse(b.id, engine::Vec3{s * v.x, v.y, s * v.z} * world->mass(b.id));
      s = -s;
    }
  }
};

bench::RawCcd engineCcd() {
  return {.enabled = true,
          .motionPerThickness = engine::kCcdTuning.motionPerThickness,
          .sweptRadiusPerRadius = engine::kCcdTuning.sweptRadiusPerRadius};
}

btVector3 bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }

void runRoleRagdolls(benchmark::State& state, Phase phase) {
  const int n = static_cast<int>(state.range(0));
  const auto passes = state.range(1) ? engine::SolverPasses::Bullet : engine::SolverPasses::Engine;
  const std::vector<bench::RolePlacement> grid = bench::roleGrid(n);
  GameRoles game(grid, passes);
  const int iterations = engine::PhysicsWorldDef{}.solverIterations;
  bench::RawBulletRagdolls raw(grid, {}, kDt, iterations);
  bench::RawBulletRagdolls rawCcd(grid, engineCcd(), kDt, iterations);
  if (static_cast<int>(game.bodies.size()) != raw.bodyCount()) {
    state.SkipWithError("the game's roles and the bare ragdolls differ in bodies");
    return;
  }
  const int cycle = phase == Phase::Flying ? 100 : 60;
  auto push = [&](long frame) {
    if (frame % cycle != 0) return;
    if (phase == Phase::Flying) {
      game.standUp();
      raw.standUp();
      rawCcd.standUp();
      game.punch(kKnockBack);
      raw.punch(bt(kKnockBack));
      rawCcd.punch(bt(kKnockBack));
    } else {
      game.kick(kKick);
      raw.kick(bt(kKick));
      rawCcd.kick(bt(kKick));
    }
  };
  // Warm up: the ragdolls fall and Bullet's lists that cannot be sized ahead (the pair table,
  // the islands) grow to what the motion needs.
  long frame = 0;
  for (; frame < 4 * cycle; ++frame) {
    push(frame);
    game.e.frame(kDt);
    raw.step();
    rawCcd.step();
  }

  const engine::PhysicsStats statsBefore = game.world->stats();
  double frameNs = 0, rawNs = 0, rawCcdNs = 0;
  std::size_t allocs = 0;
  long timed = 0;
  for (auto _ : state) {
    push(frame++);
    std::size_t before = bench::allocationCount();
    auto t0 = Clock::now();
    game.e.frame(kDt);
    auto t1 = Clock::now();
    allocs += bench::allocationCount() - before;
    raw.step();
    auto t2 = Clock::now();
    rawCcd.step();
    auto t3 = Clock::now();
    frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    rawCcdNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    ++timed;
  }
  state.counters["ragdolls"] = n;
  state.counters["frame_us"] = frameNs / timed / 1000;
  state.counters["raw_us"] = rawNs / timed / 1000;
  state.counters["raw_ccd_us"] = rawCcdNs / timed / 1000;
  state.counters["frame/raw"] = frameNs / rawNs;
  state.counters["frame/raw_ccd"] = frameNs / rawCcdNs;
  state.counters["raw_ccd/raw"] = rawCcdNs / rawNs;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(timed);
  // Islands per frame that the engine's passes solved, and that fell back to Bullet's rows.
  const engine::PhysicsStats stats = game.world->stats();
  state.counters["own_islands/frame"] =
      static_cast<double>(stats.islandsOnEnginePasses - statsBefore.islandsOnEnginePasses) / static_cast<double>(timed);
  state.counters["fell_back/frame"] =
      static_cast<double>(stats.islandsFellBackToBullet - statsBefore.islandsFellBackToBullet) / static_cast<double>(timed);
  state.SetLabel(passes == engine::SolverPasses::Engine ? "engine's passes" : "Bullet's solver");
}

void BM_RoleRagdollsTumbling(benchmark::State& state) { runRoleRagdolls(state, Phase::Tumbling); }
void BM_RoleRagdollsFlying(benchmark::State& state) { runRoleRagdolls(state, Phase::Flying); }

// Whole cycles only, so every run sees the same share of each part of the motion.
// The second argument: 0 the engine's solver passes, 1 Bullet's stock solver.
BENCHMARK(BM_RoleRagdollsTumbling)
    ->ArgsProduct({{1, 6, 12, 24, 48}, {0, 1}})
    ->ArgNames({"", "bullet_solver"})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoleRagdollsFlying)
    ->ArgsProduct({{1, 6, 12, 24, 48}, {0, 1}})
    ->ArgNames({"", "bullet_solver"})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
