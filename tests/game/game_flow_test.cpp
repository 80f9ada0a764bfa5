#include <gtest/gtest.h>

#include <climits>

#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/data/local_data_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/ui/game_page.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"
#include "game_harness.h"

using namespace game;
using engine::LogLevel;
using game::testing::GameHarness;

namespace {

// Holds one headless run and a record of every ROLE_TURN event, so that tests can count the turns
// as well as read their arguments.
struct FlowTest : ::testing::Test {
  GameHarness h;
  std::vector<ValueArray> turns;

  GameManager_ZAP& gm() { return h.find<GameManager_ZAP>(); }
  // Reads the number from the text on the page, so it checks what the player sees rather than the
  // list behind it. A text that is not a number makes stoi throw and the test fail.
  int shownCount() { return std::stoi(h.find<GamePage_ZAP>().enemyCount->text); }
  std::vector<std::string>& standing() { return DataManager_ZAP::Instance().curLevelRoles; }
  bool active(const std::string& path) { return h.at(path).activeInHierarchy(); }
  // Returns the index of the active level only when exactly one is active. Otherwise the result is
  // a negative number that tells how many were: -100 for none, -102 for two.
  int activeLevelIndex() {
    int found = -1, n = 0;
    auto& root = h.at("/LevelRoot").transform();
    for (int i = 0; i < root.childCount(); ++i)
      if (root.child(i)->object().activeSelf()) {
        found = i;
        ++n;
      }
    return n == 1 ? found : -100 - n;
  }
  void start(int savedId) {
    // The scene picks its level while loading, so the id must already be in the store.
    h.prefs.setInt("LastLevelID", savedId);
    h.loadLevelScene();
    EventManager_ZAP::Instance().On(EventName::ROLE_TURN,
                                    Handler(this, "turn", [this](const ValueArray& a) { turns.push_back(a); }));
  }
  void choose() {
    EventManager_ZAP::Instance().Emit(EventName::CHOOSE_LEVEL, emptyArgs());
    // Choosing a level only schedules the start of play; this frame carries it out.
    h.frames(1);
  }
};

TEST_F(FlowTest, CreationShowsTheLevelPageAndActivatesTheSavedLevel) {
  start(1);
  EXPECT_EQ(activeLevelIndex(), 0);
  EXPECT_TRUE(active("/Canvas/LevelPage"));
  EXPECT_FALSE(active("/Canvas/GamePage"));
  EXPECT_FALSE(active("/Canvas/ResultPanel"));
  EXPECT_FALSE(active("/Canvas/SettingPanel"));
  EXPECT_FALSE(active("/ResultNode"));
  EXPECT_FALSE(gm().isStartGame);
  EXPECT_GT(gm().initLength, 0);
  EXPECT_EQ(gm().initFistPosition, h.at("/MainCamera/punch/fist").transform().position());
  EXPECT_EQ(standing(), std::vector<std::string>{"Bob_1"});
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "当前关卡角色：Bob_1"));
  // Exactly one handler for each event: a second registration would make every event act twice.
  for (const char* e : {"CHOOSE_LEVEL", "BACK_TO_LEVELPAGE", "OPEN_SETTING_PANEL", "CLOSE_SETTING_PANEL", "NEXT_LEVEL",
                        "ROLE_COLLIDE"})
    EXPECT_EQ(EventManager_ZAP::Instance().Count(e), 1) << e;
}

TEST(FlowLevelIndex, SavedIdsWrapAndStayWithinTheLevels) {
  // With N levels: ids past the last wrap; 0 and below take the non-negative remainder, the
  // extremes of a stored int too.
  int n = 0;
  {
    GameHarness h;
    h.loadLevelScene();
    n = h.at("/LevelRoot").transform().childCount();
  }
  ASSERT_GE(n, 20);
  auto wrapped = [n](long long id) { return static_cast<int>((((id - 1) % n) + n) % n); };
  struct Case {
    int id, index;
  } cases[] = {{1, 0}, {n, n - 1}, {n + 1, 0}, {n + 2, 1}, {3 * n + 15, 14}, {0, n - 1}, {-5, n - 6},
               {INT_MAX, wrapped(INT_MAX)}, {INT_MIN, wrapped(INT_MIN)}};
  for (auto c : cases) {
    GameHarness h;
    h.prefs.setInt("LastLevelID", c.id);
    h.loadLevelScene();
    auto& root = h.at("/LevelRoot").transform();
    for (int i = 0; i < root.childCount(); ++i)
      EXPECT_EQ(root.child(i)->object().activeSelf(), i == c.index) << "id " << c.id << " child " << i;
  }
}

TEST(FlowLevelIndex, AFailingStoreStillActivatesALevel) {
  GameHarness h;
  h.prefs.failAll(true);
  h.loadLevelScene();
  // The failed read gives -1: the level before the last, (-1 - 1) mod N.
  int n = h.at("/LevelRoot").transform().childCount();
  EXPECT_EQ(h.find<GameManager_ZAP>().curLevelManager->object().name(), "Level_" + std::to_string(n - 1));
  EXPECT_TRUE(h.log.contains(LogLevel::Error, "获取关卡ID失败: simulated preference failure"));
}

TEST_F(FlowTest, ThreeRolesDownOneByOneThenTheResultThreeSecondsLater) {
  start(3);  // Level_3 has Bob_3, Tom_3 and Max_3
  choose();
  EXPECT_TRUE(gm().isStartGame);
  EXPECT_TRUE(DataManager_ZAP::Instance().isInGamePage);
  EXPECT_EQ(shownCount(), 3);
  // Bob's place is read before the hit, to compare with the position that the turn events carry.
  engine::Vec3 bob = h.at("/LevelRoot/Level_3/Bob_3").transform().position();
  gm().roleGotHit("Bob_3");
  // One turn goes to each role still standing, in list order, with its name first and the place of
  // the fallen role second.
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(std::get<std::string>(turns[0][0]), "Tom_3");
  EXPECT_EQ(std::get<engine::Vec3>(turns[0][1]), bob);
  EXPECT_EQ(std::get<std::string>(turns[1][0]), "Max_3");
  EXPECT_EQ(shownCount(), 2);
  gm().roleGotHit("Tom_3");
  // Tom's fall adds a single turn, for Max, the only one left: 2 + 1 = 3.
  EXPECT_EQ(turns.size(), 3u);
  EXPECT_EQ(shownCount(), 1);
  gm().roleGotHit("Max_3");
  EXPECT_EQ(turns.size(), 3u) << "the last one sends no turn";
  EXPECT_EQ(shownCount(), 0);
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "游戏通关"));
  EXPECT_TRUE(gm().isHitAllTheRole);
  // 179 frames of 1/60 s are about 2.98 s, just short of the wait; the next tenth of a second
  // crosses it.
  h.frames(179);
  EXPECT_FALSE(active("/Canvas/ResultPanel"));
  h.seconds(0.1);
  EXPECT_TRUE(active("/Canvas/ResultPanel"));
  EXPECT_TRUE(active("/ResultNode"));
  EXPECT_FALSE(active("/Canvas/GamePage"));
  EXPECT_FALSE(gm().isStartGame);
  // The win has moved the saved id from 3 to 4, and index 3 is the matching Level_4, already
  // active before the player asks for it.
  EXPECT_EQ(h.prefs.getInt("LastLevelID", -1), 4);
  EXPECT_EQ(activeLevelIndex(), 3) << "the next level waits behind the panel";
  auto& punch = h.at("/MainCamera/punch").transform();
  // Compared in local space because the punch hangs under the camera.
  EXPECT_EQ(punch.localPosition(), engine::Vec3(0.1326f, -1.258f, 0.8f));
  EXPECT_TRUE(punch.localRotation() == engine::Quat::euler(-30, -0.624f, -0.026f));
  // Next level: the list is refilled from the new level.
  EventManager_ZAP::Instance().Emit(EventName::NEXT_LEVEL, emptyArgs());
  // The refill happens inside the event itself: no frame runs between the emit and this check.
  EXPECT_EQ(standing(), (std::vector<std::string>{"Bob_4", "Tom_4"}));
  EXPECT_EQ(shownCount(), 2);
  EXPECT_FALSE(active("/Canvas/ResultPanel"));
  EXPECT_TRUE(active("/Canvas/GamePage"));
}

TEST_F(FlowTest, TheWinCountsTheFrameOfTheLastHitAsTheFirst) {
  struct Case {
    double dt;
    // With frames of 1 s, the third reaches 3 s. With 0.4 s, seven frames give 2.8 s and the
    // eighth gives 3.2 s, so the panel shows at frame 8.
    int frame;
  } cases[] = {{1.0, 3}, {0.4, 8}};
  for (auto c : cases) {
    GameHarness g;
    g.prefs.setInt("LastLevelID", 1);
    g.loadLevelScene();
    EventManager_ZAP::Instance().Emit(EventName::CHOOSE_LEVEL, emptyArgs());
    g.frames(1);
    GameManager_ZAP& m = g.find<GameManager_ZAP>();
    m.roleGotHit("Bob_1");
    int shownAt = 0;
    // The limit of ten frames ends the search when the panel never opens; shownAt then stays 0 and
    // the check below fails.
    for (int f = 1; f <= 10 && !shownAt; ++f) {
      g.frames(1, c.dt);
      if (g.at("/Canvas/ResultPanel").activeSelf()) shownAt = f;
    }
    EXPECT_EQ(shownAt, c.frame) << "frames of " << c.dt << " s";
  }
}

TEST_F(FlowTest, RoleCollidePairsAndWhatIsIgnored) {
  start(3);
  choose();
  auto& bus = EventManager_ZAP::Instance();
  // Ignored in turn: a single name, a second value that is not a string, and three names. Only a
  // pair of strings counts as a collision.
  bus.Emit(EventName::ROLE_COLLIDE, ValueArray{std::string("Tom_3")});
  bus.Emit(EventName::ROLE_COLLIDE, ValueArray{std::string("Tom_3"), engine::Vec3{}});
  bus.Emit(EventName::ROLE_COLLIDE, ValueArray{std::string("Tom_3"), std::string("Max_3"), std::string("Bob_3")});
  EXPECT_EQ(standing().size(), 3u);
  // Both roles go down, the first-named one first, which decides who still gets a turn.
  bus.Emit(EventName::ROLE_COLLIDE, ValueArray{std::string("Tom_3"), std::string("Max_3")});
  EXPECT_EQ(standing(), std::vector<std::string>{"Bob_3"});
  // Tom down: turns for Bob and Max; Max down: a turn for Bob.
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_EQ(std::get<std::string>(turns[0][0]), "Bob_3");
  EXPECT_EQ(std::get<std::string>(turns[1][0]), "Max_3");
  EXPECT_EQ(std::get<std::string>(turns[2][0]), "Bob_3");
  // A role already down: only the count is shown again.
  gm().roleGotHit("Tom_3");
  EXPECT_EQ(turns.size(), 3u);
  EXPECT_EQ(shownCount(), 1);
  gm().roleGotHit("Bob_3");
  gm().roleGotHit("Bob_3");
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "角色全部击倒"));
}

TEST_F(FlowTest, SettingsOpenInEveryStateButTheWinWait) {
  start(1);
  auto& bus = EventManager_ZAP::Instance();
  bus.Emit(EventName::OPEN_SETTING_PANEL, emptyArgs());
  EXPECT_TRUE(active("/Canvas/SettingPanel"));
  bus.Emit(EventName::CLOSE_SETTING_PANEL, emptyArgs());
  EXPECT_FALSE(active("/Canvas/SettingPanel"));
  choose();
  gm().roleGotHit("Bob_1");
  // Half a second into the 3 s wait, where the request to open the settings has no effect.
  h.frames(30);
  bus.Emit(EventName::OPEN_SETTING_PANEL, emptyArgs());
  EXPECT_FALSE(active("/Canvas/SettingPanel")) << "hidden while the result is pending";
  h.seconds(3);
  EXPECT_TRUE(active("/Canvas/ResultPanel"));
  // The earlier request was dropped rather than kept for later, so the event is sent again now
  // that the result is up.
  bus.Emit(EventName::OPEN_SETTING_PANEL, emptyArgs());
  EXPECT_TRUE(active("/Canvas/SettingPanel"));
}

TEST_F(FlowTest, BackInTheMiddleThenChooseContinuesTheSameLevel) {
  start(3);
  choose();
  gm().roleGotHit("Bob_3");
  EventManager_ZAP::Instance().Emit(EventName::BACK_TO_LEVELPAGE, emptyArgs());
  EXPECT_TRUE(h.log.contains(LogLevel::Info, "返回关卡选择"));
  EXPECT_FALSE(gm().isStartGame);
  EXPECT_FALSE(DataManager_ZAP::Instance().isInGamePage);
  EXPECT_TRUE(active("/Canvas/LevelPage"));
  EXPECT_FALSE(active("/Canvas/GamePage"));
  choose();
  // Going back in mid-level does not refill the list: Bob stays down when the same level is chosen
  // again.
  EXPECT_EQ(standing(), (std::vector<std::string>{"Tom_3", "Max_3"}));
  EXPECT_EQ(shownCount(), 2);
  EXPECT_EQ(gm().curLevelManager->object().name(), "Level_3");
}

TEST_F(FlowTest, AfterAWinBackAndChooseStartsTheNextLevelWithItsRoles) {
  start(1);
  choose();
  gm().roleGotHit("Bob_1");
  h.seconds(3.1);
  ASSERT_TRUE(active("/Canvas/ResultPanel"));
  EventManager_ZAP::Instance().Emit(EventName::BACK_TO_LEVELPAGE, emptyArgs());
  choose();
  // Unlike going back in mid-level, a win leads on to level 2, so the list now holds that level's
  // roles.
  EXPECT_EQ(standing(), (std::vector<std::string>{"Bob_2", "Tom_2"}));
  EXPECT_EQ(shownCount(), 2);
  gm().roleGotHit("Bob_2");
  gm().roleGotHit("Tom_2");
  EXPECT_TRUE(gm().isHitAllTheRole) << "the next level can be won";
}

// A win the store cannot save: the failed update reads -1, which named the level before the
// last. Play goes on with the level after the one just won, and the player hears once that the
// progress is not kept.
TEST(FlowUnsavedWin, TheNextLevelFollowsTheOneWonAndTheLossIsToldOnce) {
  for (bool readsFailToo : {false, true}) {
    SCOPED_TRACE(readsFailToo ? "every call fails" : "writes fail");
    struct Run : FlowTest {
      void TestBody() override {}
    } t;
    t.start(1);
    t.choose();
    if (readsFailToo) t.h.prefs.failAll(true);
    else t.h.prefs.failSets(true);
    t.gm().roleGotHit("Bob_1");
    t.h.seconds(3.1);
    ASSERT_TRUE(t.active("/Canvas/ResultPanel"));
    EXPECT_EQ(t.activeLevelIndex(), 1) << "Level_2 waits behind the panel";
    EXPECT_EQ(LocalDataManager_ZAP::Instance().lastId, 2);
    EventManager_ZAP::Instance().Emit(EventName::NEXT_LEVEL, emptyArgs());
    EXPECT_EQ(t.standing(), (std::vector<std::string>{"Bob_2", "Tom_2"}));
    t.gm().roleGotHit("Bob_2");
    t.gm().roleGotHit("Tom_2");
    t.h.seconds(3.1);
    EXPECT_EQ(t.activeLevelIndex(), 2);
    EXPECT_EQ(t.h.log.count(LogLevel::Warning, "进度未能保存：继续第2关，本次进度不会保留"), 1);
    EXPECT_EQ(t.h.log.count(LogLevel::Warning, "进度未能保存：继续第3关，本次进度不会保留"), 0) << "said once";
    t.h.prefs.failAll(false);
    t.h.prefs.failSets(false);
    EXPECT_EQ(t.h.prefs.getInt("LastLevelID", -1), 1) << "nothing was saved";
  }
}

TEST_F(FlowTest, PunchingStartsOnlyAfterTheStartCallAndTheSceneUnloadRemovesTheHandlers) {
  start(1);
  // Emitted directly instead of through choose(), which would run the frame and hide the delay
  // being tested.
  EventManager_ZAP::Instance().Emit(EventName::CHOOSE_LEVEL, emptyArgs());
  EXPECT_FALSE(gm().isStartGame) << "the delayed start runs in a frame";
  h.frames(1);
  EXPECT_TRUE(gm().isStartGame);
  h.e().loadSceneNow("Boot");
  // The event manager outlives the scene, so handlers left registered would refer to components
  // that are gone.
  EXPECT_EQ(EventManager_ZAP::Instance().Count("CHOOSE_LEVEL"), 0);
  EXPECT_EQ(EventManager_ZAP::Instance().Count("ROLE_COLLIDE"), 0);
}

}  // namespace
