/*
 * Checks how a wooden box holds its pieces and what each way of breaking it does to them, to the
 * sound and to the box itself. A fixture loads the box under a holder object and runs one frame,
 * because the pieces are collected at the box's start. A test then breaks, deactivates or destroys
 * the box, and follows it through references that turn false once their object is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/gameplay/wooden_box.h"
#include "gameplay_support.h"

using namespace game;
using engine::LogLevel;
using engine::Vec3;
using game::testing::GameplayScene;

namespace {

struct BoxTest : ::testing::Test, GameplayScene {
  engine::SceneObject* holder = nullptr;
  WoodenBox* box = nullptr;

  void SetUp() override {
    h.e().loadPrefab(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/audio_manager.json");
    // The box hangs under a holder so that tests can switch off or destroy its parent and count
    // what is left below it.
    holder = &h.e().createObject("Holder");
    auto& o = h.e().loadPrefab(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/box.json", &holder->transform());
    o.transform().setPosition({0, 1, 5});
    box = o.getComponent<WoodenBox>();
    h.frames(1);  // its start collects the pieces
  }
};

TEST_F(BoxTest, PiecesAreHeldAndTaggedBeforeTheFirstFrame) {
  ASSERT_EQ(box->pieces().size(), 8u);
  for (auto& p : box->pieces()) {
    EXPECT_TRUE(p->isKinematic());
    EXPECT_EQ(p->object().tag(), "ItemFragment");
  }
  EXPECT_EQ(box->object().tag(), "box");
}

TEST_F(BoxTest, ABreakThrowsEveryPieceOnceWithinTheImpulseRanges) {
  box->Break();
  EXPECT_EQ(justStarted(), std::vector<std::string>{"woodenboxbroken"});
  EXPECT_FALSE(box->object().getComponent<engine::Collider>()->enabled());
  std::vector<Vec3> first;
  for (auto& p : box->pieces()) {
    EXPECT_FALSE(p->isKinematic());
    // The pieces start at rest and no frame has run since the break, so velocity times mass gives
    // back the impulse before gravity changes it. The small margins below absorb rounding.
    Vec3 impulse = p->velocity() * p->mass();
    EXPECT_GE(impulse.x, -10 - 1e-3f);
    EXPECT_LE(impulse.x, 10 + 1e-3f);
    EXPECT_GE(impulse.y, 5 - 1e-3f);
    EXPECT_LE(impulse.y, 15 + 1e-3f);
    EXPECT_GE(impulse.z, -10 - 1e-3f);
    EXPECT_LE(impulse.z, 10 + 1e-3f);
  }
  // A second punch does nothing: no sound, no new throw.
  h.frames(1);
  // Recorded after the frame and compared without another one, so the velocities must match
  // exactly.
  for (auto& p : box->pieces()) first.push_back(p->velocity());
  box->Break();
  EXPECT_TRUE(justStarted().empty());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(box->pieces()[i]->velocity(), first[i]);
  // Longer than the roughly 3 s after which the other two ways of breaking remove the box.
  h.seconds(4);
  EXPECT_TRUE(box) << "a punched box is never cleaned up";
}

TEST_F(BoxTest, TheBoxsOwnBodyIsOnlyRetagged) {
  GameplayScene s;
  auto& o = s.h.e().loadPrefab(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/box.json");
  // Added before the first frame, so the body is already there when the box collects its pieces.
  // The count must still be 8.
  auto& own = o.addComponent<engine::Rigidbody>();
  own.setKinematic(false);
  // A frame runs while this body is free to move; with gravity off, its velocity stays zero unless
  // the break throws it.
  own.setUseGravity(false);
  s.h.frames(1);
  auto* b = o.getComponent<WoodenBox>();
  EXPECT_EQ(o.tag(), "ItemFragment");
  EXPECT_EQ(b->pieces().size(), 8u);
  b->Break();
  EXPECT_FALSE(own.isKinematic());
  EXPECT_EQ(own.velocity(), Vec3::zero());
}

TEST_F(BoxTest, ASimpleBreakPushesFromTheBoxAndRemovesItLater) {
  box->SimpleBreak();
  Vec3 centre = box->transform().position();
  // Away from the centre, which the upward modifier lowers by one unit so the pieces lift.
  for (auto& p : box->pieces()) {
    // The box stands at (0, 1, 5), so the push comes from (0, 0, 5). A dot product above 0.99
    // keeps each piece within about 8 degrees of the line leading away from there.
    Vec3 away = p->transform().position() - (centre - Vec3{0, 1, 0});
    EXPECT_GT(engine::dot(p->velocity().normalized(), away.normalized()), 0.99f) << p->object().name();
    EXPECT_GT(p->velocity().y, 0);
  }
  // A plain pointer would dangle after the removal; the reference can still be asked.
  engine::Ref<WoodenBox> ref(box);
  h.seconds(2.9);
  EXPECT_TRUE(ref);
  // Brings the total to 3.1 s: the box is there at 2.9 s and gone soon after 3 s.
  h.seconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(holder->transform().childCount(), 0);
}

TEST_F(BoxTest, AForceBreakIsSilentAndCleansUpPiecesAndBox) {
  std::vector<engine::Ref<engine::SceneObject>> pieces;
  // Collected before the break, since the list of pieces belongs to the box and goes with it.
  for (auto& p : box->pieces()) pieces.emplace_back(&p->object());
  engine::Ref<WoodenBox> ref(box);
  box->BreakWithForce({0, 0.5f, 5}, 20, 4);
  EXPECT_TRUE(justStarted().empty());
  h.seconds(3.1);
  EXPECT_FALSE(ref);
  for (auto& p : pieces) EXPECT_FALSE(p);
}

TEST_F(BoxTest, ADeactivatedBoxIsGoneForGood) {
  engine::Ref<WoodenBox> ref(box);
  // Switching off the parent also makes the box inactive, and that alone destroys it; switching
  // the parent on again must not bring it back.
  holder->setActive(false);
  h.frames(1);
  holder->setActive(true);
  EXPECT_FALSE(ref);
  EXPECT_EQ(holder->transform().childCount(), 0);
}

TEST_F(BoxTest, ABoxGoesQuietlyWithItsScene) {
  engine::Ref<WoodenBox> ref(box);
  h.e().destroy(holder);
  h.frames(1);
  EXPECT_FALSE(ref);
  h.loadLevelScene();  // and an unload of a scene with an active box in it
  // Searches the whole log, so an error from the holder's destruction or from the scene change
  // would be found.
  EXPECT_EQ(h.log.lines.end(), std::find_if(h.log.lines.begin(), h.log.lines.end(),
                                            [](auto& l) { return l.level == LogLevel::Error; }));
}

}  // namespace
