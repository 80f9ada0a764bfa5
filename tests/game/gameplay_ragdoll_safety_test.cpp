// Every role of every level punched in turn: how deep the flying parts sink into floors, walls
// and steps, and how far the joints give, stay within what was measured when continuous
// collision detection came to follow capsules' ends and turning parts.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/gameplay/level_manager.h"
#include "gameplay_support.h"

using namespace game;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

constexpr int kLevels = 20;
constexpr double kSecondsAfterPunch = 1.5;
// Deepest a part sinks into a static collider after it is let go, as measured with continuous
// detection at both ends of a capsule (turning included) and the guard after the solver against
// parts driven in by their joints or by other bodies: 0.0313 m, the guard's 0.03 m and the
// solver's rounding (level 10, a forearm landing; the runners-up at 0.031 m too); 0.035 m and
// 0.034 m at 7 and 10 solver iterations, 0.038 m and 0.034 m watching 2 s and 3 s. Before, with a
// sphere swept at the centre only: 0.144 m (level 4, a shin landing end first).
constexpr float kMostSinking = 0.05f;
// How deep a part may already be in a static collider as it is posed when let go (and stay while
// it comes out): 0.027 m, level 7, a thigh on its seat. The pose's, not the physics'. It was
// 0.100 m while level 16's saddle was as wide as the rider's hips: the pedalling thighs went
// down through it; the saddle now sits between them.
constexpr float kMostPosedOverlap = 0.03f;
// The widest gap between a joint's two pivots, in the first steps after a punch gives a 0.3 kg
// part 70 m/s: 0.559 m (level 19, the neck; 0.605 m before the capsules' ends were followed,
// 0.587 m at 10 iterations; the bound was 0.75 m when the ragdolls' cost was first worked on).
constexpr float kMostStretch = 0.61f;

struct WatchedJoint {
  engine::Joint* joint;
  engine::Rigidbody* own;
  engine::Rigidbody* other;
};

struct Worst {
  float value = 0;
  std::string where;
  void offer(float v, const std::string& w) {
    if (v > value) {
      value = v;
      where = w;
    }
  }
};

// Under the engine's solver passes and under Bullet's stock solver alike.
class RagdollSafety : public ::testing::TestWithParam<engine::SolverPasses> {};

TEST_P(RagdollSafety, EveryRolePunchedInEveryLevelSinksAndStretchesNoMoreThanMeasured) {
  Worst sinking, posed, stretch;
  for (int level = 1; level <= kLevels; ++level) {
    GameplayScene s;
    // Before the level's joints are made: they take the kind of cone-twist the solver goes with.
    engine::PhysicsSystem::of(s.h.e()).world().setSolverPasses(GetParam());
    s.start(level);
    s.choose();
    LevelManager* lm = s.gm().curLevelManager.get();
    ASSERT_NE(lm, nullptr) << "level " << level;
    engine::PhysicsSystem& physics = engine::PhysicsSystem::of(s.h.e());

    std::vector<WatchedJoint> joints;
    std::vector<engine::SceneObject*> spines;
    for (const auto& roleTransform : lm->roles) {
      if (!roleTransform) continue;
      for (engine::Joint* j : roleTransform->object().getComponentsInChildren<engine::Joint>()) {
        auto* own = j->getComponent<engine::Rigidbody>();
        if (own && j->connectedBody) joints.push_back({j, own, j->connectedBody.get()});
      }
      for (engine::Rigidbody* b : roleTransform->object().getComponentsInChildren<engine::Rigidbody>())
        if (b->object().name() == "Spine") spines.push_back(&b->object());
    }
    ASSERT_FALSE(spines.empty()) << "level " << level;

    // Where each part was posed when let go, and whether a physics step has moved it since: the
    // contacts of a step that began from the pose are found where the pose left the part, and
    // how deep it was in each collider then. Until it is out of that collider (within the sinking
    // bound) and as long as it goes no deeper, it is coming out of its pose, not sinking. A frame
    // without a step keeps the last step's contacts: nothing new to read.
    struct LetGo {
      Vec3 pose;
      bool moved = false;
      std::map<uint32_t, float> posedIn;  // static body -> depth as posed
    };
    std::map<const engine::Rigidbody*, LetGo> letGo;
    auto watchPoses = [&] {
      for (const auto& roleTransform : lm->roles) {
        if (!roleTransform) continue;
        for (engine::Rigidbody* b : roleTransform->object().getComponentsInChildren<engine::Rigidbody>()) {
          if (b->isKinematic())
            letGo[b] = {b->position(), false, {}};
          else if (auto it = letGo.find(b); it != letGo.end() && !(b->position() == it->second.pose))
            it->second.moved = true;
        }
      }
    };
    watchPoses();
    const engine::Time& time = s.h.e().time();
    for (engine::SceneObject* spine : spines) {
      s.gm().HandleClick(*spine, spine->transform().position());
      for (double t = 0; t < kSecondsAfterPunch; t += 1.0 / 60) {
        const double stepsFrom = time.fixedTime;
        s.h.frames(1);
        const long steps = std::lround((time.fixedTime - stepsFrom) / time.fixedDeltaTime);
        for (const auto& o : steps > 0 ? physics.world().staticOverlaps() : std::vector<engine::PhysicsWorld::StaticOverlap>{}) {
          engine::Rigidbody* part = physics.rigidbodyOf(o.body);
          if (!part || !part->object().getComponent<RagdollCollisionForward>()) continue;
          std::string where = fmt::format("level {} {} {:.2f} s after the punch on {}", level, part->object().path(), t, spine->path());
          auto let = letGo.find(part);
          if (let != letGo.end() && steps == 1 && !let->second.moved) {
            let->second.posedIn[o.staticBody.index1] = o.depth;
            posed.offer(o.depth, where);
            continue;
          }
          if (let != letGo.end()) {
            auto in = let->second.posedIn.find(o.staticBody.index1);
            if (in != let->second.posedIn.end() && o.depth > kMostSinking && o.depth <= in->second + 0.001f) {
              posed.offer(o.depth, where + ", coming out");
              continue;
            }
            if (in != let->second.posedIn.end()) let->second.posedIn.erase(in);
          }
          sinking.offer(o.depth, where);
        }
        watchPoses();
        for (const WatchedJoint& j : joints) {
          if (j.own->isKinematic() || j.other->isKinematic() || !physics.world().isValid(j.joint->jointId())) continue;
          float gap = physics.world().jointGap(j.joint->jointId());
          stretch.offer(gap, fmt::format("level {} {} {:.2f} s after the punch on {}", level, j.joint->object().path(), t, spine->path()));
        }
      }
    }
  }
  RecordProperty("deepest_sinking_m", fmt::format("{:.4f}", sinking.value));
  RecordProperty("deepest_posed_overlap_m", fmt::format("{:.4f}", posed.value));
  RecordProperty("widest_stretch_m", fmt::format("{:.4f}", stretch.value));
  std::printf("deepest sinking %.4f m (%s)\ndeepest overlap as posed when let go %.4f m (%s)\nwidest joint stretch %.4f m (%s)\n",
              sinking.value, sinking.where.c_str(), posed.value, posed.where.c_str(), stretch.value, stretch.where.c_str());
  EXPECT_LE(sinking.value, kMostSinking) << sinking.where;
  EXPECT_LE(posed.value, kMostPosedOverlap) << posed.where;
  EXPECT_LE(stretch.value, kMostStretch) << stretch.where;
}

INSTANTIATE_TEST_SUITE_P(Solvers, RagdollSafety,
                         ::testing::Values(engine::SolverPasses::Engine, engine::SolverPasses::Bullet),
                         [](const auto& info) {
                           return info.param == engine::SolverPasses::Engine ? "EnginePasses" : "BulletSolver";
                         });

}  // namespace
