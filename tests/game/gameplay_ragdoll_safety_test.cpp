// Every role of every level punched in turn: how deep the flying parts sink into floors, walls
// and steps, and how far the joints give, stay within what was measured when continuous
// collision detection was made cheaper (sweeps against static and kinematic bodies only).
#include <gtest/gtest.h>

#include <fmt/format.h>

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
// Deepest a part sinks into a static collider before the solver pushes it back out, as measured
// with the floors 1 m deep, capsules met by their closed-form contacts and 8 solver iterations:
// 0.144 m, level 4, a shin 1.47 s after the punch (0.1315 m at 10 iterations, level 19, the hips
// landing). Bullet's general solver had 0.158 m, level 16, the bicycle rider's thigh through the
// saddle at the punch; its depth is the whole overlap's, the closed form's that of the capsule's
// deepest axis point, never more. 5 cm would be the aim.
constexpr float kMostSinking = 0.15f;
// The widest gap between a joint's two pivots, in the first steps after a punch gives a 0.3 kg
// part 70 m/s: 0.605 m (level 19, the neck; 0.587 m at 10 iterations; the bound was 0.75 m when
// the ragdolls' cost was first worked on).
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

TEST(RagdollSafety, EveryRolePunchedInEveryLevelSinksAndStretchesNoMoreThanMeasured) {
  Worst sinking, stretch;
  for (int level = 1; level <= kLevels; ++level) {
    GameplayScene s;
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

    for (engine::SceneObject* spine : spines) {
      s.gm().HandleClick(*spine, spine->transform().position());
      for (double t = 0; t < kSecondsAfterPunch; t += 1.0 / 60) {
        s.h.frames(1);
        for (const auto& o : physics.world().staticOverlaps()) {
          engine::Rigidbody* part = physics.rigidbodyOf(o.body);
          if (part && part->object().getComponent<RagdollCollisionForward>())
            sinking.offer(o.depth, fmt::format("level {} {} {:.2f} s after the punch on {}", level, part->object().path(), t, spine->path()));
        }
        for (const WatchedJoint& j : joints) {
          if (j.own->isKinematic() || j.other->isKinematic() || !physics.world().isValid(j.joint->jointId())) continue;
          float gap = physics.world().jointGap(j.joint->jointId());
          stretch.offer(gap, fmt::format("level {} {} {:.2f} s after the punch on {}", level, j.joint->object().path(), t, spine->path()));
        }
      }
    }
  }
  RecordProperty("deepest_sinking_m", fmt::format("{:.4f}", sinking.value));
  RecordProperty("widest_stretch_m", fmt::format("{:.4f}", stretch.value));
  std::printf("deepest sinking %.4f m (%s)\nwidest joint stretch %.4f m (%s)\n", sinking.value, sinking.where.c_str(),
              stretch.value, stretch.where.c_str());
  EXPECT_LE(sinking.value, kMostSinking) << sinking.where;
  EXPECT_LE(stretch.value, kMostStretch) << stretch.where;
}

}  // namespace
