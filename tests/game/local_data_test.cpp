#include <gtest/gtest.h>

#include <climits>

#include "game/data/local_data_manager.h"
#include "game_harness.h"

using namespace game;
using engine::LogLevel;
using game::testing::GameHarness;

namespace {

// Logged when the id reads as -1; counting it tells a reset from a plain read.
const char* kReset = "无效的关卡ID: -1，重置为默认值";

TEST(LocalData, FreshStoreWritesTheDefaultsOnFirstRead) {
  GameHarness h;
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  EXPECT_EQ(store.lastId, 0) << "nobody has read the level id yet";
  EXPECT_EQ(store.GetLastLevelId(), 1);
  EXPECT_EQ(store.GetLastLevelId(), 1);
  EXPECT_TRUE(h.log.lines.empty()) << "a fresh store is no fault: " << h.log.lines.front().text;
  EXPECT_EQ(h.prefs.getInt("LastLevelID", -1), 1);
  EXPECT_TRUE(store.GetSoundSwitch());
  EXPECT_TRUE(store.GetBGMusicSwitch());
  EXPECT_EQ(h.prefs.getInt("SoundSwitch", -1), 1);
  EXPECT_EQ(h.prefs.getInt("MusicSwitch", -1), 1);
}

TEST(LocalData, UpdateOnAFreshStoreYieldsTwo) {
  GameHarness h;
  // The update reads first, which turns the missing id into 1, then stores 1 + 1 = 2.
  EXPECT_EQ(LocalDataManager_ZAP::Instance().UpdateLastLevelId(), 2);
  EXPECT_EQ(h.prefs.getInt("LastLevelID", -1), 2);
  EXPECT_EQ(LocalDataManager_ZAP::Instance().lastId, 2);
}

TEST(LocalData, TheLevelIdStopsAtTheLargestInsteadOfWrapping) {
  // From INT_MAX - 1 the first update reaches INT_MAX and the second must stay there; from INT_MAX
  // neither may move.
  for (int stored : {INT_MAX - 1, INT_MAX}) {
    GameHarness h;
    h.prefs.setInt("LastLevelID", stored);
    EXPECT_EQ(LocalDataManager_ZAP::Instance().UpdateLastLevelId(), INT_MAX) << stored;
    EXPECT_EQ(LocalDataManager_ZAP::Instance().UpdateLastLevelId(), INT_MAX) << stored;
    EXPECT_EQ(h.prefs.getInt("LastLevelID", -1), INT_MAX) << stored;
  }
}

TEST(LocalData, StoredIdsAreReturnedAsTheyAreExceptMinusOne) {
  struct Case {
    // Only -1 counts as missing, so 0 and -5 come back unchanged and without a warning.
    int stored, read;
    bool warns;
  } cases[] = {{-1, 1, true}, {0, 0, false}, {-5, -5, false}, {75, 75, false}};
  for (auto c : cases) {
    GameHarness h;
    h.prefs.setInt("LastLevelID", c.stored);
    EXPECT_EQ(LocalDataManager_ZAP::Instance().GetLastLevelId(), c.read) << c.stored;
    EXPECT_EQ(h.log.count(LogLevel::Warning, kReset), c.warns ? 1 : 0) << c.stored;
  }
}

TEST(LocalData, SwitchesReadOnlyOneAsOnAndWriteOneOrZero) {
  GameHarness h;
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  h.prefs.setInt("SoundSwitch", 2);
  EXPECT_FALSE(store.GetSoundSwitch());
  EXPECT_EQ(h.prefs.getInt("SoundSwitch", -1), 2) << "not rewritten";
  store.SetSoundSwitch(false);
  EXPECT_FALSE(store.GetSoundSwitch());
  EXPECT_EQ(h.prefs.getInt("SoundSwitch", -1), 0);
  store.SetBGMusicSwitch(false);
  EXPECT_EQ(h.prefs.getInt("MusicSwitch", -1), 0);
  store.SetBGMusicSwitch(true);
  EXPECT_TRUE(store.GetBGMusicSwitch());
}

TEST(LocalData, ClearRemovesEveryKeyAndTheDefaultsComeBack) {
  GameHarness h;
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  store.GetLastLevelId();
  h.prefs.setInt("vivo_gamecenter_day", 12);
  store.Clear();
  EXPECT_TRUE(h.prefs.entries().empty());
  EXPECT_EQ(store.GetLastLevelId(), 1);
  EXPECT_EQ(h.prefs.getInt("LastLevelID", -1), 1);
  EXPECT_EQ(h.log.count(LogLevel::Warning, kReset), 0) << "cleared is fresh, not invalid";
}

TEST(LocalData, FailuresAreLoggedWithTheirPrefixAndReturnTheFallback) {
  GameHarness h;
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  // A good read first puts 4 in lastId, so a failed read that changed it would show.
  h.prefs.setInt("LastLevelID", 4);
  store.GetLastLevelId();
  h.prefs.setFailureMessage("disk gone");
  h.prefs.failAll(true);
  EXPECT_EQ(store.GetLastLevelId(), -1);
  EXPECT_EQ(store.lastId, 4) << "unchanged on failure";
  EXPECT_EQ(store.UpdateLastLevelId(), -1);
  EXPECT_FALSE(store.GetSoundSwitch());
  EXPECT_FALSE(store.GetBGMusicSwitch());
  store.SetSoundSwitch(true);
  store.SetBGMusicSwitch(true);
  store.Clear();
  for (const char* line : {"清除数据失败: disk gone", "获取关卡ID失败: disk gone", "获取音效开关失败: disk gone", "获取背景音乐开关失败: disk gone",
                           "设置音效开关失败: disk gone", "设置背景音乐开关失败: disk gone"}) {
    EXPECT_GE(h.log.count(LogLevel::Error, line), 1) << line;
  }
  // The update's inner read failed: it stores nothing.
  h.prefs.failAll(false);
  EXPECT_EQ(h.prefs.getInt("LastLevelID", -1), 4);
  // A write failing after a good read is the update's own failure.
  h.prefs.failSets(true);
  EXPECT_EQ(store.UpdateLastLevelId(), -1);
  // Exactly one, although two updates failed: the earlier one stopped at its inner read, which
  // logged its own message.
  EXPECT_EQ(h.log.count(LogLevel::Error, "更新关卡ID失败: disk gone"), 1);
  EXPECT_EQ(h.prefs.getInt("LastLevelID", -1), 4);
}

}  // namespace
