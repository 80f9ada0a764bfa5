// The ad trigger components on their screens: hiding with ads off, counting interstitial
// triggers across screens, the once-a-day game-centre offer, the more-games button, the
// domestic-only loading object, and the ad test panel's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "ad_harness.h"
#include "engine/scene/screen_orientation.h"
#include "engine/ui/text.h"
#include "game/core/game_clock.h"
#include "game/localization/language_manager.h"
#include "game/platform/ad_triggers.h"
#include "game/platform/demo_panel.h"
#include "game/platform/domestic_show.h"
#include "game/platform/page_buttons.h"
#include "game/platform/vivo_script.h"

namespace game::testing {
namespace {

using Lines = std::vector<std::string>;

// Compares whole lines, arguments included, so "showInsert()" does not match a line such as
// showInsertId("pos7").
int countOf(const Lines& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// An object with component T, added while inactive and then activated (creation, activation).
template <typename T>
T& objectWith(engine::Engine& e, const std::string& name, engine::SceneObject* parent = nullptr,
              const std::function<void(T&)>& setUp = {}) {
  engine::SceneObject& o = e.createObject(name, parent ? &parent->transform() : nullptr);
  // A new object starts active, so it is switched off before the component is added; otherwise
  // activation code could run before `setUp` has filled the fields.
  o.setActive(false);
  T& c = o.addComponent<T>();
  if (setUp) setUp(c);
  o.setActive(true);
  return c;
}

engine::SceneObject& plain(engine::Engine& e, const std::string& name, bool active) {
  engine::SceneObject& o = e.createObject(name);
  o.setActive(active);
  return o;
}

// Frames of 0.005 s put the first check before the 0.01 s delay and the last one at 0.015 s, clear
// of rounding at the edge. The table separates the host's answer from the ad type: 0 turns ads off
// in the CN row but changes nothing in the EN row.
TEST(AdTriggers, ADGGTypeHidesItsObjectShortlyAfterActivationOnlyWithAdsOff) {
  struct Case {
    const char* market;
    int hostAnswer;  // overseas the ad manager takes ad type 3 whatever the host says
    bool kept;
  } cases[] = {{"CN", 0, false}, {"CN", 1, true}, {"EN", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.market) + " " + std::to_string(c.hostAnswer));
    AdHarness h;
    h.host->setAnswer("getGGtype", c.hostAnswer);
    h.set("Locale_area", c.market);
    h.started();
    ADGGType& tag = objectWith<ADGGType>(h.e(), "AdBadge");
    EXPECT_TRUE(tag.object().activeSelf()) << "not at once";
    h.frames(1, 0.005);
    EXPECT_TRUE(tag.object().activeSelf()) << "not before 0.01 s";
    h.frames(2, 0.005);
    EXPECT_EQ(tag.object().activeSelf(), c.kept);
  }
}

// The count is shared by all InertEnable objects, so two different pages bring it to 2. With
// startAdtime at 3, the third activation is the first to ask for an interstitial, whichever page
// it comes from.
TEST(AdTriggers, InterstitialTriggersCountTogetherAndAskFromTheStartAdtimeThOn) {
  AdHarness h;
  h.host->setAnswer("getGGtype", 5);  // ads on, no spacing: each request reaches the host
  h.set("Locale_area", "CN").set("startAdtime", "3");
  h.started();
  InertEnable& pause = objectWith<InertEnable>(h.e(), "PausePage");
  InertEnable& shop = objectWith<InertEnable>(h.e(), "ShopPage", nullptr, [](InertEnable& t) { t.isdelay = true; });
  // The frame is longer than the 0.01 s delay, so the delayed ShopPage has had its turn as well
  // before the absence of requests is checked.
  h.frames(1, 0.02);
  EXPECT_EQ(InertEnable::intime(), 2);
  EXPECT_EQ(countOf(h.hostLines(), "showInsert()"), 0) << "the first two only count";
  EXPECT_EQ(h.infoLines(), (Lines{"PausePage==onenable1", "ShopPage==onenable2"}));

  h.clear();
  // Switching off and on again is a new activation. No frame runs before the check, so the request
  // must be sent from within setActive.
  pause.object().setActive(false);
  pause.object().setActive(true);
  EXPECT_EQ(countOf(h.hostLines(), "showInsert()"), 1) << "the third asks at once";

  h.clear();
  shop.object().setActive(false);
  shop.object().setActive(true);
  EXPECT_EQ(InertEnable::intime(), 4) << "counted on activation";
  EXPECT_EQ(countOf(h.hostLines(), "showInsert()"), 0) << "a delayed trigger waits 0.01 s";
  h.frames(1, 0.02);
  EXPECT_EQ(countOf(h.hostLines(), "showInsert()"), 1);
  EXPECT_TRUE(h.logged("ShopPage==onenable4"));
}

// A domestic run with the offer's screen started on `today` with `storedDay` kept from before.
struct OfferRun {
  OfferRun(int storedDay, int today) {
    h.set("Locale_area", "CN");
    h.started();
    // The kept day and today's date are set before the component exists, so it finds them whether
    // it reads them on creation or in its first frame.
    h.e().prefs().setInt(VivoScript::kDayPref, storedDay);
    GameClock::setDayOfMonth(today);
    // The offer button starts hidden and the second one visible, so a shown btn1 and, after a
    // visit, a hidden btn2 can be told from their starting states.
    layer = &plain(h.e(), "GameCenterLayer", false);
    btn1 = &plain(h.e(), "OfferButton", false);
    btn2 = &plain(h.e(), "SecondButton", true);
    // The three objects must exist by now, because the set-up function runs inside this call and
    // copies their pointers as they are.
    offer = &objectWith<VivoScript>(h.e(), "GameCenter", nullptr, [&](VivoScript& s) {
      s.gamecenterLayer = layer;
      s.btn1 = btn1;
      s.btn2 = btn2;
    });
    // A frame of zero length runs the first-frame code while game time stays where it is.
    h.frames(1, 0);
  }
  AdHarness h;
  // These point into the scene of `h` and own nothing, so they are valid for as long as this run
  // is.
  engine::SceneObject* layer = nullptr;
  engine::SceneObject* btn1 = nullptr;
  engine::SceneObject* btn2 = nullptr;
  VivoScript* offer = nullptr;
};

// The rule is a plain comparison of day numbers: 12 kept on the 12th hides the offer, 12 kept on
// the 13th shows it. A kept 0 equals no day the clock accepts, so the offer shows.
TEST(GameCentreOffer, TheOfferShowsOnEveryDayOfTheMonthButThatOfTheLastVisit) {
  struct Case {
    int stored, today;
    bool shown;
  } cases[] = {{12, 12, false}, {12, 13, true}, {0, 1, true}, {5, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " on " + std::to_string(c.today));
    OfferRun run(c.stored, c.today);
    EXPECT_EQ(run.btn1->activeSelf(), c.shown);
    // In the hidden rows btn1 would stay hidden even if the script did nothing. The log line shows
    // that it ran and read the kept day.
    EXPECT_TRUE(run.h.logged("=======recourdday:" + std::to_string(c.stored)));
  }
}

// The visit has three steps: clickbtn opens the layer, open asks the host, and the host's answer
// brings the reward. The day is kept in the last step, so a visit the host never confirms leaves
// the offer available.
TEST(GameCentreOffer, AConfirmedVisitHidesTheButtonsRewardsAndKeepsTheDay) {
  OfferRun run(3, 20);
  run.offer->clickbtn();
  EXPECT_TRUE(run.layer->activeSelf());
  run.h.clear();
  run.offer->open();
  EXPECT_EQ(run.h.hostLines(), Lines{"enterVivoGameCenter()"});
  EXPECT_EQ(run.h.e().prefs().getInt(VivoScript::kDayPref, 0), 3) << "nothing changes before the host confirms";
  EXPECT_TRUE(run.btn1->activeSelf());

  run.h.clear();
  EXPECT_TRUE(run.h.bridge().deliver("enterVivoGameCenterSucccess"));
  EXPECT_TRUE(run.h.logged(" == enter=="));
  EXPECT_FALSE(run.btn1->activeSelf());
  EXPECT_FALSE(run.btn2->activeSelf());
  EXPECT_EQ(run.h.hostLines(), Lines{"androidToast(\"恭喜获得奖励\")"});
  // Today's 20 has replaced the 3. A later start on the 20th would find equal days and keep the
  // offer hidden, as in the 12 on 12 case above.
  EXPECT_EQ(run.h.e().prefs().getInt(VivoScript::kDayPref, 0), 20);
}

TEST(GameCentreOffer, TheClockTakesOnlyDaysOfAMonth) {
  AdHarness h;
  for (int bad : {0, 32, -1}) EXPECT_THROW(GameClock::setDayOfMonth(bad), std::invalid_argument) << bad;
  GameClock::setDayOfMonth(31);
  EXPECT_EQ(GameClock::dayOfMonth(), 31);
  // This drops the fixed day. The result now depends on the machine's date, so its range is the
  // most that can be checked.
  GameClock::useSystemDate();
  EXPECT_GE(GameClock::dayOfMonth(), 1);
  EXPECT_LE(GameClock::dayOfMonth(), 31);
}

TEST(PageButtons, MoreGamesShowsOnlyInDomesticModeWithMoreGamesOutsideTheCollectionApp) {
  // The first row meets every condition and each other row changes one setting of it, so a failure
  // names its cause. The APP row shows that this market counts as domestic here, just like CN.
  struct Case {
    const char* market;
    const char* hasMore;
    const char* isApplication;
    bool shown;
  } cases[] = {{"CN", "true", "false", true},
               {"EN", "true", "false", false},
               {"CN", "false", "false", false},
               {"CN", "true", "true", false},
               {"APP", "true", "false", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.market) + " hasMore=" + c.hasMore + " isApplication=" + c.isApplication);
    AdHarness h;
    h.set("Locale_area", c.market).set("hasMore", c.hasMore).set("isApplication", c.isApplication);
    h.started();
    MoreScript& more = objectWith<MoreScript>(h.e(), "MoreGames");
    h.frames(1, 0);
    EXPECT_EQ(more.object().activeSelf(), c.shown);
  }
}

// No frame runs between creating the objects and clicking, so both host calls are made directly
// inside clickMore.
TEST(PageButtons, TheButtonsOpenTheirHostPages) {
  AdHarness h;
  h.started();
  objectWith<MoreScript>(h.e(), "MoreGames").clickMore();
  objectWith<YszcScripte>(h.e(), "Privacy").clickMore();
  EXPECT_EQ(h.hostLines(), (Lines{"more()", "yszc()"}));
}

// A language manager beside the ad manager, as the first scene has them.
void startLanguages(AdHarness& h, const char* market) {
  h.set("Locale_area", market);
  h.started();
  engine::SceneObject& o = h.e().createObject("LanguageManager");
  // The language manager becomes active after started() has returned, so the ad manager is already
  // running when its activation code looks at the market.
  o.setActive(false);
  o.addComponent<LanguageManager>();
  o.setActive(true);
}

// The flag behind hasshow() belongs to the run and not to one tag. The first screen sets it; the
// second tag then stays active itself but leaves its loading object hidden.
TEST(DomesticShow, TheLoadingObjectShowsOnTheFirstDomesticScreenOnlyOncePerRun) {
  AdHarness h;
  startLanguages(h, "CN");
  auto screen = [&](const std::string& name) {
    engine::SceneObject& loading = plain(h.e(), name + "Loading", false);
    // The loading object was created inactive, so it can be found active only if the tag switched
    // it on. Capturing the local reference is fine because the set-up function is finished before
    // objectWith returns.
    guoneishow& tag = objectWith<guoneishow>(h.e(), name, nullptr, [&](guoneishow& g) { g.loading = &loading; });
    h.frames(1, 0);
    return std::make_pair(&tag.object(), &loading);
  };
  auto [first, firstLoading] = screen("LevelPage");
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(firstLoading->activeSelf());
  EXPECT_TRUE(guoneishow::hasshow());
  auto [second, secondLoading] = screen("GamePage");
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(secondLoading->activeSelf()) << "once per run";
}

TEST(DomesticShow, OverseasTheTagHidesItselfAndItsLoadingObject) {
  AdHarness h;
  startLanguages(h, "EN");
  // Created active this time, so that finding it hidden is the tag's doing.
  engine::SceneObject& loading = plain(h.e(), "Loading", true);
  guoneishow& tag = objectWith<guoneishow>(h.e(), "Page", nullptr, [&](guoneishow& g) { g.loading = &loading; });
  // This tag has no loading object. It must still hide itself, so the null pointer has to be
  // checked before use.
  guoneishow& bare = objectWith<guoneishow>(h.e(), "Bare");
  h.frames(1, 0);
  EXPECT_FALSE(tag.object().activeSelf());
  EXPECT_FALSE(loading.activeSelf());
  EXPECT_FALSE(bare.object().activeSelf());
  // An overseas screen does not use up the one showing per run.
  EXPECT_FALSE(guoneishow::hasshow());
}

// The ad test panel on its canvas, its reward counter kept at `stored`.
struct PanelRun {
  explicit PanelRun(int stored = 0) {
    h.host->setAnswer("getGGtype", 5);  // ads on, no spacing
    h.set("Locale_area", "CN");
    h.started();
    // The reward count has to be in the preferences before the panel is created, because the panel
    // fills its text on creation, before any frame.
    h.e().prefs().setInt(Demo::kRewardPref, stored);
    engine::SceneObject& canvas = h.e().createObject("Canvas");
    count = &h.e().createObject("goodnum", &canvas.transform()).addComponent<engine::ui::Text>();
    menu = &h.e().createObject("menu", &canvas.transform());
    nativeImg = &plain(h.e(), "nativeImg", false);
    // The panel is a sibling of the menu, not its child. Hiding the menu therefore leaves the
    // panel active, and it can bring the menu back later.
    panel = &objectWith<Demo>(h.e(), "Demo", &canvas, [&](Demo& d) {
      d.goodnum = count;
      d.menu = menu;
      d.nativeImg = nativeImg;
    });
  }
  // A button's binding: the panel's operation by name.
  void press(const std::string& op, engine::OpArgs args = {}) {
    // The lookup goes through the registry by name, as for a button set up in a scene. An unknown
    // name throws, so a renamed operation fails the test with its name instead of calling through
    // null.
    const engine::Operation* o = h.e().registry().of(*panel)->findOperation(op);
    if (!o) throw std::runtime_error("Demo has no operation " + op);
    (*o)(*panel, args);
  }
  AdHarness h;
  engine::ui::Text* count = nullptr;
  engine::SceneObject* menu = nullptr;
  engine::SceneObject* nativeImg = nullptr;
  Demo* panel = nullptr;
};

TEST(AdTestPanel, EveryButtonReachesItsHostCall) {
  PanelRun run;
  // The first frame's own host call is over before the rows begin. No further frame runs, so the
  // timed hiding of the menu cannot come in between.
  run.h.frames(1, 0);
  struct Case {
    const char* op;
    engine::OpArgs args;
    Lines host;
  } cases[] = {
      {"showInsert", {}, {"showInsert()"}},
      {"showInsertid", {"pos7"}, {"showInsertId(\"pos7\")"}},
      {"showInsertSize", {}, {"showInsertSzie(50)"}},
      {"showInsertVideo", {}, {"FullScreenVideo()"}},
      {"showVideo", {}, {"showVideo()"}},
      {"showBanner", {}, {"showBanner()"}},
      {"hideBanner", {}, {"hideBanner()"}},
      {"showNative", {}, {"showNative(30, 10, 40)"}},
      {"hidNative", {}, {"hideNative()"}},
      {"showNativeImg", {}, {}},
      {"nativeImageBtnClicked", {}, {"nativeImageBtnClicked_self()"}},
      {"onEvent", {}, {"onEvent(\"enterGame\")"}},
      {"adaction", {}, {"sendAdAction(\"1\")"}},
      {"haoping", {}, {"haoping()"}},
      {"slts", {}, {"slts(16, \"\")"}},
      {"more", {}, {"more()"}},
      {"yszc", {}, {"yszc()"}},
      {"exitgame", {}, {"showInsert()", "exitGame()"}},  // the ad manager asks for a last interstitial
      {"enterGameCenter", {}, {"enterVivoGameCenter()"}},
      {"hide", {}, {}},
      {"show", {}, {"overGame()"}},
  };
  // All rows share one panel, so each starts from cleared logs and their order matters: "hide"
  // must come before "show" for the menu check at the end. No time passes between rows, so
  // "exitgame" can get its interstitial through only because ad type 5 has no spacing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    run.h.clear();
    run.press(c.op, c.args);
    EXPECT_EQ(run.h.hostLines(), c.host);
    EXPECT_TRUE(run.h.errors().empty());
  }
  // showNativeImg makes no host call, so its row cannot tell whether it worked; this object
  // becoming visible does. The later nativeImageBtnClicked leaves it visible.
  EXPECT_TRUE(run.nativeImg->activeSelf());
  EXPECT_TRUE(run.menu->activeSelf()) << "hidden, then shown again";
}

TEST(AdTestPanel, CallbacksRewardCountAndLog) {
  PanelRun run(4);
  EXPECT_EQ(run.count->text, "4") << "the kept count on creation";
  // The request comes first because it hands the panel's callbacks to the ad manager; the
  // completion delivered below then has something to run. The reward raises the kept count from 4
  // to 5 and rewrites the text, so both are checked.
  run.press("showVideo");
  run.h.clear();
  run.h.bridge().deliver("onVideoComplete");
  EXPECT_TRUE(run.h.logged("这里写获得奖励的方法"));
  EXPECT_EQ(run.h.e().prefs().getInt(Demo::kRewardPref, 0), 5);
  EXPECT_EQ(run.count->text, "5");

  run.press("showBanner");
  run.h.clear();
  run.h.bridge().deliver("onBannerClose");
  EXPECT_TRUE(run.h.logged("=onclose=="));

  run.press("enterGameCenter");
  run.h.clear();
  run.h.bridge().deliver("enterVivoGameCenterSucccess");
  EXPECT_TRUE(run.h.logged("获得奖励"));
}

TEST(AdTestPanel, TheScreenRotatesFreelyAndTheMenuHidesAfterTwoSecondsAndReturnsAfterFour) {
  PanelRun run;
  // Checked before any frame, so the orientation is set while the panel is being created.
  EXPECT_EQ(run.h.e().statics<engine::ScreenSettings>().orientation, engine::ScreenOrientation::AutoRotation);
  run.h.frames(1, 0);
  EXPECT_EQ(run.h.hostLines(), Lines{"engterGame()"});
  // The checks fall at 1.9 s, 2.1 s and 4.1 s, a tenth of a second off the 2 s and 4 s marks, so
  // the rounding of many 0.1 s steps cannot change the result.
  run.h.seconds(1.9, 0.1);
  EXPECT_TRUE(run.menu->activeSelf());
  run.h.seconds(0.2, 0.1);
  EXPECT_FALSE(run.menu->activeSelf());
  run.h.seconds(2.0, 0.1);
  EXPECT_TRUE(run.menu->activeSelf());
  // The log has not been cleared since the start, so the host was told exactly once in the whole
  // course, by the menu's return.
  EXPECT_EQ(countOf(run.h.hostLines(), "overGame()"), 1);
}

}  // namespace
}  // namespace game::testing
