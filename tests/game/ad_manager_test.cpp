// The ad manager's creation, start, host calls, gates and stored callbacks.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"

#include "ad_harness.h"

using namespace game;
using game::testing::AdHarness;
using Lines = std::vector<std::string>;

namespace {

// The host is asked in both modes, and overseas its answer is then replaced. For EN with host
// answer 2, the host line shows 2 while the log line and the field show 3.
TEST(AdManagerCreation, AsksTheHostForTheAdTypeAndForcesThreeOutsideDomesticMode) {
  struct Case {
    const char* market;
    int hostAnswer;
    int ggtype;
    int spacing;
    bool domestic;
  } cases[] = {
      {"EN", 0, 3, 1, false},  // overseas: 3 whatever the host says
      {"EN", 2, 3, 1, false},
      {"CN", 0, 0, 0, true},
      {"CN", 1, 1, 60, true},
      {"APP", 2, 2, 20, true},
      {"CN", 3, 3, 1, true},
      {"CN", 7, 7, 0, true},  // ads on, no spacing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.market) + " host " + std::to_string(c.hostAnswer));
    AdHarness h;
    h.host->setAnswer("getGGtype", c.hostAnswer);
    h.set("Locale_area", c.market);
    ADManager& ads = h.create();
    EXPECT_EQ(ads.ggtype, c.ggtype);
    EXPECT_EQ(ads.isGuoNei, c.domestic);
    Lines created = {"===awake==", "==ggtype==" + std::to_string(c.ggtype)};
    EXPECT_EQ(h.infoLines(), created);
    EXPECT_EQ(h.hostLines(), Lines{"activity.getGGtype() -> " + std::to_string(c.hostAnswer)});
    // The spacing is read only after the first frame, which runs the manager's start. The frame
    // lasts 0 s, so no time passes.
    h.frames(1, 0);
    EXPECT_EQ(ads.insertTimeLimitNow(), c.spacing);
    EXPECT_TRUE(ads.object().scene()->persistent);
  }
}

TEST(AdManagerCreation, StartsTheSdkOnlyWhenAskedWithTheChannelCode) {
  // The code is what the host receives for the channel. Honor has no code of its own here and goes
  // out as 0, the same as OPPO.
  struct Case {
    const char* channel;
    int code;
  } cases[] = {{"OPPO", 0}, {"HUAWEI", 1}, {"VIVO", 2}, {"Honor", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    AdHarness h;
    h.set("actionType_open", "true").set("Chan", c.channel).set("appid", "app-42");
    h.create();
    // The order matters: the ad type is asked for first and the SDK started second. The host
    // answers 1 here although the test sets no answer.
    EXPECT_EQ(h.hostLines(), (Lines{"activity.getGGtype() -> 1", "initSDK(\"app-42\", " + std::to_string(c.code) + ", true)"}));
  }
  AdHarness closed;
  closed.create();
  EXPECT_EQ(closed.host->count("initSDK"), 0) << "actionType_open is false in the shipped scene";
}

TEST(AdManagerCreation, AFailingHostStopsCreationAtTheAdTypeQuery) {
  // The host can fail in two ways, by not being there at all or by failing this one method, and
  // creation must end the same way for both.
  for (bool absent : {true, false}) {
    SCOPED_TRACE(absent ? "absent" : "failing getGGtype");
    AdHarness h;
    if (absent) h.host->setAbsent(true);
    else h.host->failMethod("getGGtype");
    // actionType_open is on so that a missing initSDK can only come from creation stopping early.
    // The scene value 0 differs from the host's usual 1 and from the overseas 3, so it shows that
    // neither was written.
    h.set("actionType_open", "true").set("ggtype", "0");
    ADManager& ads = h.create();
    EXPECT_EQ(ads.ggtype, 0) << "the scene's value stays";
    EXPECT_EQ(ADManager::_instance(), &ads);
    EXPECT_TRUE(ads.object().scene()->persistent) << "the steps before the query ran";
    // Fatal unless there is exactly one error, since the next line reads the first entry.
    ASSERT_EQ(h.errors().size(), 1u);
    EXPECT_NE(h.errors()[0].find("getGGtype"), std::string::npos) << h.errors()[0];
    EXPECT_EQ(h.host->count("initSDK"), 0) << "the SDK is not started";
    // With ads off the start's banner is refused before it reaches the host.
    h.frames(1, 0);
    EXPECT_TRUE(h.logged("==ggtype=0="));
    // Nothing was cleared since creation, so this also shows that the failed query leaves no
    // record of its own.
    EXPECT_EQ(h.host->records().size(), 0u);
  }
}

TEST(AdManagerCreation, ASecondAdManagerDestroysItsOwnObject) {
  AdHarness h;
  ADManager& first = h.started();
  engine::SceneObject& second = h.e().loadPrefab(h.e().content().root() / "prefabs/ad_manager.json");
  // The Ref turns false once the object is destroyed. The plain reference can't be used to ask
  // that after the frame, as it would refer to an object that is gone.
  engine::Ref<engine::SceneObject> secondRef(&second);
  EXPECT_EQ(ADManager::_instance(), &first);
  // started() cleared the host's records, so this one query belongs to the second manager. The
  // banner count below relies on the same clearing.
  EXPECT_EQ(h.host->count("getGGtype"), 1) << "its creation steps still run";
  h.frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(ADManager::_instance(), &first);
  EXPECT_EQ(h.host->count("showBanner"), 0) << "the one on its way out asks for no banner";
  EXPECT_EQ(h.e().find("ADManager"), &first.object());
}

TEST(AdManagerStart, FindsItsPartsSeatsTheBannerAndRequestsIt) {
  AdHarness h;
  ADManager& ads = h.create();
  // Drops the lines written during creation, so that what follows comes from the start alone.
  h.clear();
  h.frames(1, 0);
  EXPECT_EQ(h.infoLines(), (Lines{"===Start==", "==showBanner=="}));
  EXPECT_EQ(h.hostLines(), Lines{"showBanner()"});
  ASSERT_NE(ads.bannerTest(), nullptr);
  ASSERT_NE(ads.nativeImage(), nullptr);
  ASSERT_NE(ads.logoImage(), nullptr);
  auto* rect = ads.bannerTest()->getComponent<engine::ui::RectTransform>();
  ASSERT_NE(rect, nullptr);
  // The position is that of the placeholder's pivot, raised from the bottom of the world by half
  // the rectangle's height in canvas units.
  EXPECT_FLOAT_EQ(ads.bannerTest()->transform().position().y, rect->rect().height / 2);
}

// The screen canvas's world space is screen pixels from the bottom-left: at the reference size
// the banner placeholder's lower edge is the screen's bottom. At half the size its centre goes
// to the same 80 (half its height in canvas units), so its 80-pixel strip starts 40 up.
TEST(AdManagerStart, TheBannerPlaceholderSitsOnTheScreensBottomAtTheReferenceSize) {
  struct Case {
    int w, h;
    float lowerEdge;
  } cases[] = {{1080, 1920, 0}, {540, 960, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    AdHarness h;
    // The screen size is set before create(), so creation, start and layout all see the same one.
    h.e().input().screenWidth = c.w;
    h.e().input().screenHeight = c.h;
    ADManager& ads = h.create();
    h.frames(3);
    auto* rect = ads.bannerTest()->getComponent<engine::ui::RectTransform>();
    std::array<engine::Vec3, 4> corners = rect->worldCorners();
    EXPECT_NEAR(corners[0].y, c.lowerEdge, 1e-3);
    EXPECT_NEAR(corners[0].x, 0, 1e-3) << "it spans the screen's width";
    EXPECT_NEAR(corners[3].x, c.w, 1e-3);
    // Takes the world corner through the canvas's camera, which must give the same height as the
    // corner itself. The two would differ if the canvas were drawn at another place or scale than
    // its world corners suggest.
    engine::Vec3 onScreen = rect->canvas()->camera().worldToScreenPoint(corners[0]);
    EXPECT_NEAR(onScreen.y, c.lowerEdge, 1e-3) << "drawn where its world corner says";
  }
}

TEST(AdManagerStart, ShowsTheLogoForTwoAndAHalfSecondsOnlyInDomesticMode) {
  AdHarness domestic;
  domestic.set("Locale_area", "CN");
  ADManager& ads = domestic.started();
  EXPECT_TRUE(ads.logoImage()->activeSelf());
  // started() ran a frame of 0 s, so the logo's time begins at zero here. The checks fall at 2.4 s
  // and 2.6 s, on either side of 2.5 s, because steps of 0.1 don't add up exactly and a check at
  // the limit itself could go either way.
  domestic.seconds(2.4, 0.1);
  EXPECT_TRUE(ads.logoImage()->activeSelf());
  domestic.seconds(0.2, 0.1);
  EXPECT_FALSE(ads.logoImage()->activeSelf());

  AdHarness overseas;
  overseas.create();
  engine::SceneObject* logo = overseas.e().findPath("/ADManager/Canvas_AD/Image");
  // Switched on by hand before the first frame, so that finding it hidden afterwards can only be
  // the work of the start.
  logo->setActive(true);
  overseas.frames(1, 0);
  EXPECT_FALSE(logo->activeSelf()) << "overseas the logo is hidden at start";

  AdHarness app;
  app.set("Locale_area", "CN").set("isApplication", "true");
  ADManager& appAds = app.started();
  EXPECT_FALSE(appAds.logoImage()->activeSelf()) << "left as the scene has it";
  app.seconds(3, 0.1);
  EXPECT_FALSE(appAds.isInvoking("logo"));
}

TEST(AdTypeGate, AdTypeZeroRefusesAdsWithTheirLinesAndAnswersNativeReceivers) {
  AdHarness h;
  h.set("Locale_area", "CN");
  h.host->setAnswer("getGGtype", 0);
  ADManager& ads = h.started();
  int banners = 0, receiverCalls = 0;
  // Begins with a string so that an empty value at the end proves the receiver was really called
  // with no string.
  std::optional<std::string> lastReply = "untouched";
  auto receiver = [&](const std::optional<std::string>& r) {
    ++receiverCalls;
    lastReply = r;
  };
  ads.showBanner();
  ads.showBanner([&] { ++banners; });
  ads.showInsert();
  ads.showInsertId("p1");
  ads.showInsertIdIndex(4);
  ads.showInsertCloseSize(50);
  ads.showFullScreenVideo();
  ads.showNative(30, 10, 40);
  ads.showNativeImage(receiver);
  EXPECT_EQ(receiverCalls, 1);
  EXPECT_FALSE(lastReply.has_value()) << "answered with no string";
  ads.showNativeImageId(receiver, "0", "1;2;3;4", "5;6;7;8;btn", 0);
  EXPECT_EQ(receiverCalls, 2);
  // The two banner requests write the first form of the line. The other eight requests, four
  // interstitials, the video and three native ones, write the second form, one line each and in
  // call order.
  EXPECT_EQ(h.infoLines(), (Lines{"==ggtype=0=", "==ggtype=0=", "==ggtype == 0==", "==ggtype == 0==", "==ggtype == 0==",
                                  "==ggtype == 0==", "==ggtype == 0==", "==ggtype == 0==", "==ggtype == 0==",
                                  "==ggtype == 0=="}));
  EXPECT_TRUE(h.hostLines().empty());
  // Plays the host's message that a banner closed. Had the refused request above kept its
  // callback, the count would now be 1.
  ads.onBannerClose();
  EXPECT_EQ(banners, 0) << "a refused banner does not store its callback";
  EXPECT_EQ(ads.insertTimeCountNow(), 0) << "a refused interstitial does not arm the spacing";
}

TEST(AdManagerCalls, EveryRequestSendsItsHostCallWithItsLineAndArguments) {
  AdHarness h;
  h.host->setAnswer("getGGtype", 5);  // ads on, no spacing: every interstitial goes through
  h.set("Locale_area", "CN");
  ADManager& ads = h.started();
  // host is the exact text the recording host writes for the call. Several host methods are spelt
  // differently from the manager's own, such as showInsertSzie for showInsertCloseSize and
  // overGame for gameOver, and the spelling must match to the letter. String arguments appear in
  // quotes, with quotes inside them escaped. The requests that take a callback are sent with
  // nullptr too, so a callback is optional.
  struct Case {
    std::function<void()> call;
    const char* line;  // nullptr: no log line
    const char* host;
  } cases[] = {
      {[&] { ads.showBanner(); }, "==showBanner==", "showBanner()"},
      {[&] { ads.hideBanner(); }, "====unit=====hideBanner", "hideBanner()"},
      {[&] { ads.showInsert(); }, "==showInsert==", "showInsert()"},
      {[&] { ads.showInsertId("pos7"); }, "==showInsertId==pos7", "showInsertId(\"pos7\")"},
      {[&] { ads.showInsertIdIndex(3); }, "==showInsertIdIndex==3", "showInsertIdIndex(3)"},
      {[&] { ads.showInsertCloseSize(50); }, "==showInsert==", "showInsertSzie(50)"},
      {[&] { ads.showFullScreenVideo(); }, "====unit=====showFullScreenVideo", "FullScreenVideo()"},
      {[&] { ads.showNative(30, 10, 40); }, "====unit=====showNative", "showNative(30, 10, 40)"},
      {[&] { ads.hideNative(); }, "====unit=====hideNative", "hideNative()"},
      {[&] { ads.showNativeImage(nullptr); }, "====unit=====showNativeImage", "showNativeImage_self()"},
      {[&] { ads.showNativeImageId(nullptr, "0", "40;1020;600;300", "1;2;3;4;bg", 2); }, "====unit=====showNativeImage",
       "showNativeImage_selfId(\"0\", \"40;1020;600;300\", \"1;2;3;4;bg\", 2)"},
      {[&] { ads.nativeImageBtnClicked(); }, "====unit=====nativeImageBtnClicked", "nativeImageBtnClicked_self()"},
      {[&] { ads.enterGame(); }, "enterGame", "engterGame()"},
      {[&] { ads.gameOver(); }, "gameOver", "overGame()"},
      {[&] { ads.onEvent("enterGame"); }, "====unit=====onEvent:enterGame", "onEvent(\"enterGame\")"},
      {[&] { ads.sendAdAction("1"); }, nullptr, "sendAdAction(\"1\")"},
      {[&] { ads.haoping(); }, nullptr, "haoping()"},
      {[&] { ads.more(); }, "==more==", "more()"},
      {[&] { ads.yizc(); }, "==yszc==", "yszc()"},
      {[&] { ads.showslts(16, "notice"); }, nullptr, "slts(16, \"notice\")"},
      {[&] { ads.enterVivoGameCenter(nullptr); }, nullptr, "enterVivoGameCenter()"},
      {[&] { ads.androidToast("hi \"you\""); }, nullptr, "androidToast(\"hi \\\"you\\\"\")"},
      {[&] { ads.initSDK("id", ADManager::Channel::VIVO, false); }, nullptr, "initSDK(\"id\", 2, false)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // Each case starts from empty records, so the comparisons below also catch any extra log line
    // or host call.
    h.clear();
    c.call();
    EXPECT_EQ(h.infoLines(), c.line ? Lines{c.line} : Lines{});
    EXPECT_EQ(h.hostLines(), Lines{c.host});
    ASSERT_EQ(h.host->records().size(), 1u);
    // Every call is addressed to the class named in the manager's calssl setting.
    EXPECT_EQ(h.host->records()[0].call.className, ads.calssl);
  }
  h.clear();
  EXPECT_EQ(ads.getGGType(), 5);
  EXPECT_EQ(h.infoLines(), Lines{"==ggtype==5"}) << "logged after the answer";
}

TEST(InterstitialGate, ASecondRequestInsideTheSpacingIsRefusedWithTheSecondsLeft) {
  AdHarness h;
  h.set("Locale_area", "CN");
  // An answer of 2 means a spacing of 20 s, which is where the seconds below come from.
  h.host->setAnswer("getGGtype", 2);
  ADManager& ads = h.started();
  ads.showInsert();
  // Steps of 0.25 s are exact in binary, so the time left is exactly 19.5 and can be compared as
  // text.
  h.seconds(0.5, 0.25);
  h.clear();
  ads.showInsert();
  EXPECT_EQ(h.infoLines(), Lines{"==插屏间隔未到==19.5"});
  EXPECT_TRUE(h.hostLines().empty());
  // All four forms share the gate.
  ads.showInsertId("a");
  ads.showInsertIdIndex(1);
  ads.showInsertCloseSize(2);
  EXPECT_TRUE(h.hostLines().empty());
  // The refused requests above must not restart the countdown. 19.5 s after them the original 20 s
  // are over, and the gate is open.
  h.seconds(19.5, 0.25);
  h.clear();
  ads.showInsertId("a");
  EXPECT_EQ(h.hostLines(), Lines{"showInsertId(\"a\")"});
  EXPECT_FLOAT_EQ(ads.insertTimeCountNow(), 20) << "armed again by the request";
}

TEST(InterstitialGate, TheGateIsArmedEvenWhenTheHostCannotTakeTheRequest) {
  AdHarness h;
  h.set("Locale_area", "CN");
  h.host->setAnswer("getGGtype", 1);
  ADManager& ads = h.started();
  h.host->failMethod("showInsert");
  EXPECT_THROW(ads.showInsert(), engine::HostError) << "a host call that fails raises in the caller";
  // The full 60 s that go with answer 1 are in place although the call threw, so the gate is armed
  // before the host is called.
  EXPECT_FLOAT_EQ(ads.insertTimeCountNow(), 60);
}

TEST(InterstitialGate, ExitGameInsideTheSpacingStillSendsExit) {
  AdHarness h;
  h.host->setAnswer("getGGtype", 2);
  h.set("Locale_area", "CN");
  ADManager& ads = h.started();
  ads.exitGame();
  // Leaving the game first asks for an interstitial and then sends the exit.
  EXPECT_EQ(h.hostLines(), (Lines{"showInsert()", "exitGame()"}));
  h.clear();
  ads.exitGame();
  // No frame ran between the two calls, so all 20 s are left and the interstitial is refused. The
  // refusal must not hold back the exit.
  EXPECT_EQ(h.infoLines(), Lines{"==插屏间隔未到==20"});
  EXPECT_EQ(h.hostLines(), Lines{"exitGame()"});
}

TEST(HostCallbacks, StoredCallbacksRunAndTheLastOneGivenWins) {
  AdHarness h;
  h.set("Locale_area", "CN");
  ADManager& ads = h.started();
  std::vector<std::string> ran;
  ads.showBanner([&] { ran.push_back("banner1"); });
  // Replaces the callback of the line before, so banner1 must never appear in the list.
  ads.showBanner([&] { ran.push_back("banner2"); });
  ads.enterVivoGameCenter([&] { ran.push_back("centre"); });
  ads.reigstExitCb([&] { ran.push_back("exit"); });
  ads.showNativeImage([&](const std::optional<std::string>& r) { ran.push_back("native:" + r.value_or("none")); });
  h.clear();
  // These are the names the host sends, spelt as it sends them. onBannerClose comes twice to show
  // that running a callback doesn't use it up.
  for (const char* m : {"onBannerClose", "enterVivoGameCenterSucccess", "keltoExitGame", "onBannerClose"})
    EXPECT_TRUE(h.bridge().deliver(m));
  // The reply must reach the receiver as one unchanged string, with its commas and semicolons
  // still in it.
  EXPECT_TRUE(h.bridge().deliver("onRetrurnBtnStr", std::string("clickBnText,Play;logo,;img,a.png")));
  EXPECT_EQ(ran, (Lines{"banner2", "centre", "exit", "banner2", "native:clickBnText,Play;logo,;img,a.png"}))
      << "stored callbacks are never cleared";
  EXPECT_EQ(h.infoLines(), Lines{"==keltoExitGame=="});
}

TEST(HostCallbacks, CallbacksWithNothingStoredDoNothing) {
  AdHarness h;
  // A live manager is needed for the messages to have somewhere to go. Its start asked for a
  // banner without giving a callback, so nothing is stored.
  ADManager& ads = h.started();
  (void)ads;
  // deliver() still returns true, since the message finds its method even when that method has no
  // callback to run.
  for (const char* m : {"onBannerClose", "enterVivoGameCenterSucccess", "keltoExitGame"}) EXPECT_TRUE(h.bridge().deliver(m));
  EXPECT_TRUE(h.bridge().deliver("onRetrurnBtnStr", std::string("clickBnText,Play")));
  EXPECT_EQ(h.infoLines(), Lines{"==keltoExitGame=="});
  EXPECT_TRUE(h.errors().empty());
  EXPECT_TRUE(h.hostLines().empty());
}

}  // namespace
