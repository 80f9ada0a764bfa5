// What the player gets back from play: a call-out and a sound when one punch downs two roles or
// more, confetti and a fanfare when the last one goes down, the cleared level on the result.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_name.h"
#include "game/ui/chain_callout.h"
#include "gameplay_support.h"

using namespace game;
using game::testing::GameplayScene;

namespace {

struct FeedbackTest : ::testing::Test, GameplayScene {
  void punch() { EventManager_ZAP::Instance().Emit(EventName::PUNCH_THROWN, emptyArgs()); }
  bool shows(const std::string& path) { return h.at(path).activeInHierarchy(); }
  std::string text(const std::string& path) { return h.at(path).getComponent<engine::ui::Text>()->text; }
  bool played(const char* clip) {
    auto s = sounds();
    return std::find(s.begin(), s.end(), clip) != s.end();
  }
};

TEST_F(FeedbackTest, TwoRolesDownFromOnePunchCallOutTheChainAndTheLastOneBringsTheConfetti) {
  start(3);
  choose();
  GameManager_ZAP& g = gm();
  // One punch, one role: no call-out.
  punch();
  g.roleGotHit("Bob_3");
  h.frames(1);
  EXPECT_FALSE(shows("/Canvas/GamePage/Callout"));
  EXPECT_FALSE(played(AudioName::CHAIN));
  // The next punch brings down both others: the count is of this punch only.
  punch();
  g.roleGotHit("Tom_3");
  EXPECT_FALSE(shows("/Canvas/GamePage/Callout"));
  EXPECT_FALSE(shows("/MainCamera/Confetti"));
  g.roleGotHit("Max_3");
  h.frames(1);
  EXPECT_TRUE(shows("/Canvas/GamePage/Callout"));
  EXPECT_EQ(text("/Canvas/GamePage/Callout/Label"), "One punch, 2 down!");
  EXPECT_TRUE(played(AudioName::CHAIN));
  EXPECT_TRUE(shows("/MainCamera/Confetti"));
  EXPECT_TRUE(played(AudioName::WIN));
  // The call-out fades away; the result comes up three seconds after the win, naming the level.
  h.seconds(1.5);
  EXPECT_FALSE(shows("/Canvas/GamePage/Callout"));
  EXPECT_FALSE(shows("/Canvas/ResultPanel"));
  h.seconds(1.6);
  ASSERT_TRUE(shows("/Canvas/ResultPanel"));
  EXPECT_EQ(text("/Canvas/ResultPanel/LevelLabel"), "Level 3");
}

TEST_F(FeedbackTest, TheNumbersAtTheTopKeepTheirBareTextsBesideCaptionsOfTheirOwn) {
  start(5);
  choose();
  EXPECT_EQ(text("/Canvas/GamePage/Title"), "5");
  EXPECT_EQ(text("/Canvas/GamePage/EnemyCount"), "3");
  EXPECT_EQ(text("/Canvas/GamePage/LevelCaption"), "Level");
  EXPECT_EQ(text("/Canvas/GamePage/EnemyCaption"), "Left");
}

TEST_F(FeedbackTest, OnTheFirstLevelAHandPointsAtTheRoleUntilTheFirstTouch) {
  start(1);
  choose();
  h.frames(1);
  ASSERT_TRUE(shows("/Canvas/GamePage/TapHand"));
  // The fingertip (the hand's pivot) is on the role.
  auto* hand = h.at("/Canvas/GamePage/TapHand").getComponent<engine::ui::RectTransform>();
  engine::Vec2 role = screenOf(h.at("/LevelRoot/Level_1/Bob_1/Hips").transform().position() + engine::Vec3{0, 0.3f, 0});
  engine::Vec3 tip = hand->canvas()->camera().worldToScreenPoint(hand->transform().position());
  EXPECT_NEAR(tip.x, role.x, 2);
  EXPECT_NEAR(tip.y, role.y, 2);
  touch(engine::TouchPhase::Began, {10, 10});
  EXPECT_FALSE(shows("/Canvas/GamePage/TapHand"));
  touch(engine::TouchPhase::Ended, {10, 10});
  h.frames(5);
  EXPECT_FALSE(shows("/Canvas/GamePage/TapHand"));

  GameplayScene later;
  later.start(2);
  later.choose();
  later.h.frames(2);
  EXPECT_FALSE(later.h.at("/Canvas/GamePage/TapHand").activeInHierarchy());
}

}  // namespace
