/*
 * Boots the level scene with ads started, drives the panels over the event bus and counts the ad
 * requests found in the info log. The log is cleared once, so every expected number is a running
 * total.
 */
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
  // Requests logged during start-up or by the first level page are dropped here, so the totals
  // below start from zero.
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
  h.frames(1);
  EXPECT_EQ(requests(h), 3) << "the game page is an interstitial trigger screen of its own";
  h.find<GameManager_ZAP>().roleGotHit("Bob_1");
  // The result panel is not up at the hit itself; 3.1 seconds of frames bring it up.
  h.seconds(3.1);
  ASSERT_TRUE(h.at("/Canvas/ResultPanel").activeSelf());
  EXPECT_EQ(requests(h), 4);
}

}  // namespace
