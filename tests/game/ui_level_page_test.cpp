/*
 * Builds the level page inside a booted level scene and checks its group buttons, their lock and
 * tick marks, and what a press does. The saved level id goes into the preferences before the scene
 * loads and decides the marks, so tests that need another id build another scene. Presses travel
 * through the canvas as touches, and their results are read from the log, the watched events, the
 * playing clips and the active objects. Init needs one frame afterwards before the old buttons are
 * gone.
 */
#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/core/event_name.h"
#include "game/data/local_data_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "ui_test_support.h"

using namespace game;
using engine::LogLevel;
using game::testing::UiScene;
using Strings = std::vector<std::string>;

namespace {

std::string spriteName(const std::shared_ptr<engine::Sprite>& s) { return s ? s->name() : "none"; }

TEST(LevelPageBuild, OneButtonPerTwentyLevelsWithRangeLabelsAndPictures) {
  // The last group always has an open label, even when it is full: 20 levels give the single "1-
  // ?", and one level more closes it to "1-20" and adds "21- ?". No levels give no buttons.
  struct Case {
    int levels;
    Strings labels;
  } cases[] = {
      {0, {}},
      {1, {"1- ?"}},
      {20, {"1- ?"}},
      {21, {"1-20", "21- ?"}},
      {60, {"1-20", "21-40", "41- ?"}},
      {61, {"1-20", "21-40", "41-60", "61- ?"}},
  };
  // One scene serves all the cases, so each Init must also replace the buttons the case before it
  // left behind.
  UiScene s;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + " levels");
    s.h.log.clear();
    s.page().Init(c.levels);
    s.h.frames(1);  // the old buttons go at the end of the frame
    std::vector<LevelItem_ZAP*> items = s.items();
    // Must be fatal, since the loop below indexes the labels by button.
    ASSERT_EQ(items.size(), c.labels.size());
    EXPECT_EQ(s.page().content->transform().childCount(), static_cast<int>(c.labels.size()));
    EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "关卡总数为:" + std::to_string(c.levels) + ",20个一组"));
    EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "关卡分组数:" + std::to_string(c.labels.size())));
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->levelName->text, c.labels[i]);
      EXPECT_EQ(items[i]->ItemIndex(), static_cast<int>(i));
      EXPECT_TRUE(items[i]->object().activeInHierarchy());
      // Three pictures in the scene: a fourth group goes without one and the page is still built.
      EXPECT_EQ(spriteName(items[i]->icon->sprite), i < 3 ? "level_group_" + std::to_string(i + 1) : "none");
      if (i > 0) {
        // Corner 0 is a bottom corner and corner 1 a top one. With y growing upwards, the top of
        // button i has to lie below the bottom of button i - 1, so the buttons may not even touch.
        float above = items[i - 1]->object().getComponent<engine::ui::RectTransform>()->worldCorners()[0].y;
        float top = items[i]->object().getComponent<engine::ui::RectTransform>()->worldCorners()[1].y;
        EXPECT_LT(top, above) << "the buttons stack downwards in group order";
      }
    }
  }
}

TEST(LevelPageBuild, NoPicturesAtAllStillBuildsEveryGroup) {
  UiScene s;
  s.page().itemSprs.clear();
  s.page().Init(45);
  s.h.frames(1);
  ASSERT_EQ(s.items().size(), 3u);
  for (LevelItem_ZAP* item : s.items()) EXPECT_EQ(item->icon->sprite, nullptr);
  EXPECT_EQ(s.items()[2]->levelName->text, "41- ?");
}

TEST(LevelPageMarks, LocksAndTicksFollowTheSavedId) {
  // Per group of a 60-level page: locked?, tick shown?
  struct Case {
    int lastId;
    std::vector<std::pair<bool, bool>> groups;
  } cases[] = {
      {1, {{false, false}, {true, false}, {true, false}}},
      {19, {{false, true}, {true, false}, {true, false}}},
      {20, {{false, true}, {false, true}, {true, false}}},
      {75, {{false, true}, {false, true}, {false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lastId " + std::to_string(c.lastId));
    UiScene s(c.lastId);
    s.page().Init(60);
    s.h.frames(1);
    std::vector<LevelItem_ZAP*> items = s.items();
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i]->suo->object().activeSelf(), c.groups[i].first) << "group " << i;
      EXPECT_EQ(items[i]->dui->object().activeSelf(), c.groups[i].second) << "group " << i;
    }
    EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "最新关卡id：" + std::to_string(c.lastId)));
  }
}

TEST(LevelPageMarks, BeforeAnyWinTheTickOfAnUnlockedGroupIsLeftAsItIs) {
  UiScene s(1);
  LevelItem_ZAP& first = *s.items()[0];
  // The tick is switched on by hand so that an update which wrote to it at saved id 1 would show.
  // Checking a tick that was already off could not tell "left alone" from "hidden".
  first.dui->object().setActive(true);
  first.UpdateUI();
  EXPECT_TRUE(first.dui->object().activeSelf());
  EXPECT_FALSE(first.suo->object().activeSelf());
}

TEST(LevelPagePress, ALockedGroupLogsAndDoesNothingElse) {
  UiScene s(1);
  s.page().Init(60);
  s.h.frames(1);
  s.watch({EventName::CHOOSE_LEVEL});
  // Building the page logs lines too; after this clear, what is found comes from the tap.
  s.h.log.clear();
  s.tapOn(s.items()[1]->object());
  EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "关卡未解锁"));
  EXPECT_FALSE(s.h.log.contains(LogLevel::Info, "选择关卡"));
  EXPECT_TRUE(s.events.empty());
  EXPECT_TRUE(s.effectsPlaying().empty()) << "no click for a locked group";
  EXPECT_FALSE(s.items()[1]->dui->object().activeSelf());
  EXPECT_TRUE(s.active("/Canvas/LevelPage"));
  EXPECT_FALSE(s.active("/Canvas/GamePage"));
}

TEST(LevelPagePress, AnUnlockedGroupTicksAndStartsTheSavedLevel) {
  UiScene s(3);
  s.watch({EventName::CHOOSE_LEVEL});
  s.tapOn(s.items()[0]->object());
  EXPECT_EQ(s.events, Strings{"CHOOSE_LEVEL"});
  EXPECT_EQ(s.effectsPlaying(), Strings{"btn"});
  EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "选择关卡"));
  EXPECT_TRUE(s.items()[0]->dui->object().activeSelf());
  EXPECT_FALSE(s.active("/Canvas/LevelPage"));
  EXPECT_TRUE(s.active("/Canvas/GamePage"));
  EXPECT_EQ(s.h.find<GameManager_ZAP>().curLevelManager->object().name(), "Level_3");
}

TEST(LevelPagePress, TheFourSmallButtonsLogAndOnlySettingsOpensThePanel) {
  UiScene s;
  s.watch({EventName::OPEN_SETTING_PANEL});
  struct Case {
    const char* button;
    const char* line;
  } cases[] = {{"BtnShare", "点击了分享"}, {"BtnSubscribe", "点击率订阅"}, {"BtnAddDesktop", "点击了添加桌面"}};
  for (const Case& c : cases) {
    // effectsPlaying lists every clip still sounding, so without the wait the previous click would
    // appear beside the new one and the single "btn" would not match.
    s.h.seconds(0.3);  // the click before has ended
    s.tapOn(std::string("/Canvas/LevelPage/") + c.button);
    EXPECT_TRUE(s.h.log.contains(LogLevel::Info, c.line)) << c.button;
    EXPECT_EQ(s.effectsPlaying(), Strings{"btn"}) << c.button;
  }
  s.h.seconds(0.3);
  EXPECT_TRUE(s.events.empty());
  EXPECT_FALSE(s.active("/Canvas/SettingPanel"));
  s.tapOn("/Canvas/LevelPage/BtnSetting");
  EXPECT_TRUE(s.h.log.contains(LogLevel::Info, "点击了设置"));
  EXPECT_EQ(s.events, Strings{"OPEN_SETTING_PANEL"});
  EXPECT_EQ(s.effectsPlaying(), (Strings{"btn", "btn"})) << "the page's click and the flow manager's";
  EXPECT_TRUE(s.active("/Canvas/SettingPanel"));
}

TEST(LevelPageShow, ShowingThePageAgainUpdatesTheMarksOfTheSameButtons) {
  UiScene s(19);
  s.page().Init(60);
  s.h.frames(1);
  // These pointers are compared with the buttons found later: equal lists mean the same objects in
  // the same order, which a rebuilt page would not give.
  std::vector<LevelItem_ZAP*> before = s.items();
  ASSERT_TRUE(before[1]->suo->object().activeSelf());
  auto& bus = EventManager_ZAP::Instance();
  bus.Emit(EventName::CHOOSE_LEVEL, emptyArgs());
  s.h.frames(1);
  // Loops over a copy of the role list, so that handling a hit may change the shared one without
  // upsetting the iteration.
  for (const std::string& role : std::vector<std::string>(DataManager_ZAP::Instance().curLevelRoles))
    s.h.find<GameManager_ZAP>().roleGotHit(role);
  s.h.seconds(3.1);
  // Winning moves the saved id from 19 to 20, the value at which the second group unlocks.
  ASSERT_EQ(LocalDataManager_ZAP::Instance().lastId, 20);
  bus.Emit(EventName::BACK_TO_LEVELPAGE, emptyArgs());
  EXPECT_EQ(s.items(), before) << "not rebuilt";
  EXPECT_FALSE(before[1]->suo->object().activeSelf());
  EXPECT_TRUE(before[1]->dui->object().activeSelf());
  EXPECT_TRUE(before[2]->suo->object().activeSelf());
}

}  // namespace
