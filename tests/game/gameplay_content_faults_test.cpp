// Content that breaks what the punch expects: the step that needs the missing piece is skipped
// with one warning naming the object, and play goes on.
#include <gtest/gtest.h>

#include "gameplay_support.h"

using namespace game;
using engine::LogLevel;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

// Play has begun on level 1 and the log is emptied last, so a warning counted in a test comes from
// that test and not from loading.
struct FaultTest : ::testing::Test, GameplayScene {
  void SetUp() override {
    start(1);
    choose();
    h.log.clear();
  }
  // Counts lines by level whatever their text, so a test expecting 1 also fails on a second,
  // unrelated warning.
  int warnings() {
    int n = 0;
    for (auto& l : h.log.lines) n += l.level == LogLevel::Warning;
    return n;
  }
};

TEST_F(FaultTest, ABoxTagWithoutAWoodenBox) {
  auto& o = h.e().createObject("Crate");
  o.setTag("box");
  gm().HandleClick(o, {0, 0, 5});
  EXPECT_TRUE(h.log.contains(LogLevel::Warning, "object tagged box without a WoodenBox: /Crate"));
  EXPECT_EQ(warnings(), 1);
}

TEST_F(FaultTest, AStruckPartWithoutARigidBody) {
  auto& head = h.at("/LevelRoot/Level_1/Bob_1/Hips/Spine/Chest/Head");
  auto& hat = h.e().createObject("Hat", &head.transform());
  // The hat has a collider but no body, and it hangs under the head, so the role is still found
  // above it.
  hat.addComponent<engine::BoxCollider>();
  gm().HandleClick(hat, hat.transform().position());
  EXPECT_TRUE(h.log.contains(LogLevel::Warning,
                             "struck part without a rigid body: /LevelRoot/Level_1/Bob_1/Hips/Spine/Chest/Head/Hat"));
  EXPECT_EQ(warnings(), 1);
  // The rest of the hit still happens: the role is down and its main body is pushed.
  Role& bob = *h.at("/LevelRoot/Level_1/Bob_1").getComponent<Role>();
  EXPECT_FALSE(bob.anim->enabled());
  // An impulse of 9 up and 9 forward on a 0.3 kg body gives 30 m/s on each axis.
  EXPECT_EQ(bob.mainRigidbody->velocity(), Vec3(0, 9, 9) / 0.3f);
  EXPECT_TRUE(DataManager_ZAP::Instance().curLevelRoles.empty());
}

TEST_F(FaultTest, ARoleWithoutRigidBodies) {
  auto& o = h.e().createObject("Ghost");
  // The animator is there before the role is added, and the punch below must switch it off even
  // though there is nothing to push.
  o.addComponent<engine::Animator>();
  Role& ghost = o.addComponent<Role>();
  // The warning is already logged when addComponent returns; no frame has run.
  EXPECT_TRUE(h.log.contains(LogLevel::Warning, "role without rigid bodies: /Ghost"));
  EXPECT_FALSE(ghost.mainRigidbody);
  gm().HandleClick(o, {0, 1, 5});
  EXPECT_FALSE(ghost.anim->enabled());
  EXPECT_TRUE(h.log.contains(LogLevel::Warning, "no main rigid body to push on /Ghost"));
}

TEST_F(FaultTest, AnEffectTemplateWithoutAParticleEffect) {
  auto& plain = h.e().createObject("PlainEffect");
  plain.setActive(false);
  gm().hitRoleEffects = &plain;
  gm().hitRoleEffectPool = {};  // the ones made on the way into the level are the scene's
  gm().ShowHitRoleEffect({0, 1, 5});
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(h.log.lines.back().text.starts_with("effect without a particle effect: /PlainEffect"))
      << h.log.lines.back().text;
  ASSERT_EQ(gm().hitRoleEffectPool.size(), 1u) << "nothing to wait for: straight back to the pool";
  EXPECT_FALSE(gm().hitRoleEffectPool.front()->activeSelf());
  gm().ShowHitRoleEffect({0, 1, 5});
  EXPECT_TRUE(gm().hitRoleEffectPool.size() == 1u) << "and reused";
}

}  // namespace
