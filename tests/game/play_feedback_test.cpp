// What the player gets back from play: a call-out and a sound when one punch downs two roles or
// more, confetti and a fanfare when the last one goes down, the cleared level on the result.
#include <gtest/gtest.h>

#include <algorithm>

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
  EXPECT_EQ(text("/Canvas/GamePage/Callout"), "一拳击倒 2 人！");
  EXPECT_TRUE(played(AudioName::CHAIN));
  EXPECT_TRUE(shows("/MainCamera/Confetti"));
  EXPECT_TRUE(played(AudioName::WIN));
  // The call-out fades away; the result comes up three seconds after the win, naming the level.
  h.seconds(1.5);
  EXPECT_FALSE(shows("/Canvas/GamePage/Callout"));
  EXPECT_FALSE(shows("/Canvas/ResultPanel"));
  h.seconds(1.6);
  ASSERT_TRUE(shows("/Canvas/ResultPanel"));
  EXPECT_EQ(text("/Canvas/ResultPanel/LevelLabel"), "第 3 关");
}

TEST_F(FeedbackTest, TheNumbersAtTheTopKeepTheirBareTextsBesideCaptionsOfTheirOwn) {
  start(5);
  choose();
  EXPECT_EQ(text("/Canvas/GamePage/Title"), "5");
  EXPECT_EQ(text("/Canvas/GamePage/EnemyCount"), "3");
  EXPECT_EQ(text("/Canvas/GamePage/LevelCaption"), "关卡");
  EXPECT_EQ(text("/Canvas/GamePage/EnemyCaption"), "剩余");
}

}  // namespace
