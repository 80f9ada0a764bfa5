#include <gtest/gtest.h>

#include "ad_harness.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"

using namespace game;
using game::testing::AdHarness;

namespace {

// Interstitial requests the ad manager received: each one ends in exactly one of these lines,
// whether it was sent or refused by a gate.
int requests(const AdHarness& h) {
  int n = 0;
  for (const std::string& line : h.infoLines())
    if (line == "==showInsert==" || line == "==ggtype == 0==" || line.starts_with("==插屏间隔未到==")) ++n;
  return n;
}

TEST(PanelInterstitials, EveryShowingOfTheResultAndTheSettingsPanelAsksForOne) {
  AdHarness h;
  h.started();
  h.loadLevelScene();
  h.frames(1);
  h.clear();
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  bus.Emit(EventName::OPEN_SETTING_PANEL, emptyArgs());
  EXPECT_EQ(requests(h), 1);
  bus.Emit(EventName::CLOSE_SETTING_PANEL, emptyArgs());
  bus.Emit(EventName::OPEN_SETTING_PANEL, emptyArgs());
  EXPECT_EQ(requests(h), 2) << "a second opening asks again (the spacing gate may refuse it)";
  bus.Emit(EventName::CLOSE_SETTING_PANEL, emptyArgs());
  EXPECT_EQ(requests(h), 2) << "closing asks for nothing";

  bus.Emit(EventName::CHOOSE_LEVEL, emptyArgs());
  h.seconds(0.1);
  EXPECT_EQ(requests(h), 2) << "the tap that starts play brings no ad";
  h.find<GameManager_ZAP>().roleGotHit("Bob_1");
  h.seconds(3.1);
  ASSERT_TRUE(h.at("/Canvas/ResultPanel").activeSelf());
  EXPECT_EQ(requests(h), 3);
  bus.Emit(EventName::NEXT_LEVEL, emptyArgs());
  h.seconds(0.1);
  EXPECT_EQ(requests(h), 3) << "nor does the next level's";
  bus.Emit(EventName::BACK_TO_LEVELPAGE, emptyArgs());
  h.seconds(0.1);
  EXPECT_EQ(requests(h), 4) << "the level page is a trigger screen";
}

}  // namespace
