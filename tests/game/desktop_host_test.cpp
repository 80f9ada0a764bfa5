// The desktop host with the game's table of host methods: its answers, its refusals, the
// stand-ins it keeps for the window, and the rewarded video answered in real time through the
// bridge.
#include <gtest/gtest.h>

#include "engine/host/desktop_host.h"
#include "engine/host/host_bridge.h"
#include "engine/scene/type_registry.h"
#include "game/platform/host_methods.h"

using namespace engine;
using Lines = std::vector<std::string>;
using StandIn = DesktopHostView::StandIn;

namespace {

// Receives the host's callbacks for the tests. The pointer is null until install() aims it at the
// fixture's list, and the registered operations write through it without a check, so it must be
// set before any callback arrives.
struct Heard : Component {
  Lines* heard = nullptr;
};

// The engine takes over the host and bridge made in install(), so the two raw pointers here only
// observe. Both stay null until a test calls install(), which each test does first because the
// settings differ.
struct DesktopTest : ::testing::Test {
  CaptureSink log;
  Lines heard;
  Engine e;
  DesktopHost* host = nullptr;
  HostBridge* bridge = nullptr;

  // The order matters: the log sink is in place before the host can write to it, the Heard type
  // has its operations before a component of it is created, and the receiver object exists before
  // the bridge is pointed at its name.
  void install(DesktopHostSettings s) {
    e.log().addSink(&log);
    auto t = e.registry().add<Heard>("Heard");
    // These strings are the names the host sends, so the spelling must match letter for letter for
    // a callback to reach the list.
    for (const char* m : {"onVideoShow", "onVideoComplete", "onVideoFailed", "onVideoClose", "keltoExitGame",
                          "enterVivoGameCenterSucccess"}) {
      std::string name = m;
      // The name is captured by value because the operation outlives this turn of the loop; a
      // reference would be left dangling.
      t.op(name, [name](Heard& h, const OpArgs&) { h.heard->push_back(name); });
    }
    e.createObject(game::kHostReceiver).addComponent<Heard>().heard = &heard;
    auto h = std::make_unique<DesktopHost>(game::desktopHostTable(), s, e.log());
    // Taken before the move below, which empties h. Afterwards this is the way for a test to reach
    // the view, the back key and the close button.
    host = h.get();
    bridge = &HostBridge::install(e, std::move(h));
    bridge->setReceiver(game::kHostReceiver);
  }
  // Frames of dt until `seconds` have passed, each callback heard tagged with the time it came.
  Lines timeline(double seconds, double dt) {
    Lines out;
    // Starting at the present size leaves out callbacks heard in earlier calls, and the time tags
    // begin again from zero with each call.
    std::size_t seen = heard.size();
    // t is the time at the end of the frame being run. The small tolerance keeps the last frame
    // when repeated addition lands just above the limit: timeline(4, 0.5) runs eight frames,
    // tagged 0.50 to 4.00.
    for (double t = dt; t <= seconds + 1e-9; t += dt) {
      e.frame(dt);
      for (; seen < heard.size(); ++seen) out.push_back(heard[seen] + "@" + fmt::format("{:.2f}", t));
    }
    return out;
  }
};

TEST_F(DesktopTest, AnswersTheActivityFromItsSettingsAndLogsEveryRequest) {
  install({.adType = 0, .language = 1});
  EXPECT_EQ(bridge->callActivityInt("getGGtype"), 0);
  EXPECT_EQ(bridge->callActivityInt("getLanguageType"), 1);
  bridge->callStatic("C", "initSDK", {"id", 2, true});
  EXPECT_TRUE(log.contains(LogLevel::Info, "host: activity.getGGtype() -> 0"));
  // Strings are logged in quotes, while numbers and booleans are logged bare.
  EXPECT_TRUE(log.contains(LogLevel::Info, "host: initSDK(\"id\", 2, true)"));
}

TEST_F(DesktopTest, RefusesMethodsItLacksAndArgumentsThatDoNotMatch) {
  install({});
  // The four refusals differ: a static method name missing from the table, two arguments where the
  // accepted call has three, an integer and a boolean in swapped places, and an unknown activity
  // method.
  EXPECT_THROW(bridge->callStatic("C", "showInsrt"), HostError);
  EXPECT_THROW(bridge->callStatic("C", "showNative", {30, 10}), HostError);
  EXPECT_THROW(bridge->callStatic("C", "initSDK", {"id", true, 2}), HostError);
  EXPECT_THROW(bridge->callActivityInt("getOther"), HostError);
  EXPECT_TRUE(log.lines.empty()) << "refused calls are not logged as requests";
}

TEST_F(DesktopTest, KeepsTheStandInsForTheWindow) {
  install({.interstitialSeconds = 1, .toastSeconds = 0.5});
  bridge->callStatic("C", "showBanner");
  bridge->callStatic("C", "showNative", {30, 10, 40});
  bridge->callStatic("C", "androidToast", {"Reward for success"});
  bridge->callStatic("C", "showInsert");
  // The view is a reference to the host's live state, so the later checks see each change without
  // asking for it again.
  const DesktopHostView& v = host->view();
  EXPECT_TRUE(v.banner);
  EXPECT_TRUE(v.native);
  EXPECT_EQ(v.nativeSize, 40);
  EXPECT_EQ(v.toast, "Reward for success");
  EXPECT_EQ(v.standIn, StandIn::Interstitial);
  // Two frames of 0.25 s use up the toast's 0.5 s but only half of the interstitial's 1 s; the
  // next two frames finish that.
  timeline(0.5, 0.25);
  EXPECT_EQ(v.toast, "") << "the toast is gone after its time";
  EXPECT_EQ(v.standIn, StandIn::Interstitial);
  timeline(0.5, 0.25);
  EXPECT_EQ(v.standIn, StandIn::None) << "the interstitial closes by itself";
  bridge->callStatic("C", "FullScreenVideo");
  EXPECT_EQ(v.standIn, StandIn::FullScreenVideo);
  // The full-screen video is closed by hand here, the path a click in the window would take,
  // rather than by letting its time run out.
  host->closeStandIn();
  EXPECT_EQ(v.standIn, StandIn::None);
  bridge->callStatic("C", "hideBanner");
  bridge->callStatic("C", "hideNative");
  EXPECT_FALSE(v.banner);
  EXPECT_FALSE(v.native);
  EXPECT_FALSE(host->exitRequested());
  bridge->callStatic("C", "exitGame");
  EXPECT_TRUE(host->exitRequested());
  // None of these requests has an answer for the game, so the receiver must have heard nothing.
  EXPECT_TRUE(heard.empty());
}

TEST_F(DesktopTest, ARewardedVideoIsShownThenCompletedAfterItsRealSeconds) {
  install({.video = VideoOutcome::Complete, .videoSeconds = 3});
  // With scaled time stopped, a host counting scaled seconds would never finish the video.
  e.time().timeScale = 0;  // the host's clock is real time
  bridge->callStatic("C", "showVideo");
  EXPECT_EQ(host->view().standIn, StandIn::RewardedVideo);
  bridge->callStatic("C", "showInsert");
  EXPECT_EQ(host->view().standIn, StandIn::RewardedVideo) << "an interstitial does not cover the video";
  // The show callback comes with the first frame, not inside the call. Completion falls on the
  // sixth frame, 6 x 0.5 = 3 s, and the remaining second shows that nothing follows it.
  EXPECT_EQ(timeline(4, 0.5), (Lines{"onVideoShow@0.50", "onVideoComplete@3.00"}));
  EXPECT_EQ(host->view().standIn, StandIn::None);
}

TEST_F(DesktopTest, TheVideoAnswersAsToldOrClosesEarlyWhenThePlayerClosesIt) {
  install({.video = VideoOutcome::Close, .videoSeconds = 2});
  bridge->callStatic("C", "showVideo");
  EXPECT_EQ(timeline(3, 0.5), (Lines{"onVideoShow@0.50", "onVideoClose@2.00"}));
  bridge->callStatic("C", "showVideo");
  // One frame delivers the second video's show callback, so the next timeline holds only what the
  // early close causes.
  timeline(0.5, 0.5);
  host->closeStandIn();
  // Time is counted afresh here, so 0.50 is the first frame after the close. Running on to 3 s
  // passes the video's own 2 s and proves that its timer sends no second answer.
  EXPECT_EQ(timeline(3, 0.5), Lines{"onVideoClose@0.50"}) << "closed by the player: no completion later";
}

TEST_F(DesktopTest, AFailedVideoIsAnsweredWithoutBeingShown) {
  install({.video = VideoOutcome::Failed});
  bridge->callStatic("C", "showVideo");
  EXPECT_EQ(host->view().standIn, StandIn::None);
  // The failure arrives with the first frame, without a show callback before it, and five seconds
  // bring nothing more.
  EXPECT_EQ(timeline(5, 0.5), Lines{"onVideoFailed@0.50"});
}

TEST_F(DesktopTest, BackKeyAndGameCentreAnswerThroughTheCallbacks) {
  install({});
  host->pressBack();
  bridge->callStatic("C", "enterVivoGameCenter");
  // Both answers wait for a frame and are then delivered in the order in which they were caused.
  e.frame(0.1);
  EXPECT_EQ(heard, (Lines{"keltoExitGame", "enterVivoGameCenterSucccess"}));
}

TEST_F(DesktopTest, EachStorePageShowsANoticeForItsRealSecondsAndOnlyTheGameCentreAnswers) {
  struct Case {
    const char* method;
    const char* notice;
    Lines answers;
  };
  const Case cases[] = {
      {"more", "More games: the store page would open here", {}},
      {"yszc", "Privacy policy: the store page would open here", {}},
      {"haoping", "Rating: the store's rating page would open here", {}},
      {"enterVivoGameCenter", "Game centre: the store's game centre would open here", {"enterVivoGameCenterSucccess@0.50"}},
  };
  install({.noticeSeconds = 2});
  e.time().timeScale = 0;  // the host's clock is real time
  const DesktopHostView& v = host->view();
  // Each case uses exactly the notice's 2 s, three frames and then one more, so the next case
  // starts with no notice showing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    bridge->callStatic("C", c.method);
    EXPECT_TRUE(log.contains(LogLevel::Info, std::string("host: ") + c.method + "()"));
    EXPECT_EQ(v.notice, c.notice);
    EXPECT_EQ(v.standIn, StandIn::None) << "a notice does not cover the game";
    EXPECT_EQ(timeline(1.5, 0.5), c.answers);
    EXPECT_EQ(v.notice, c.notice) << "still there after 1.5 s";
    timeline(0.5, 0.5);
    EXPECT_EQ(v.notice, "") << "gone after 2 s";
  }
  // A second page asked for while a notice shows replaces it and starts its time afresh.
  bridge->callStatic("C", "more");
  timeline(1.5, 0.5);
  bridge->callStatic("C", "yszc");
  // By now 3 s have passed since the first request, beyond its 2 s, but only 1.5 s since the
  // second, so a timer left over from the first would have cleared the text.
  timeline(1.5, 0.5);
  EXPECT_EQ(v.notice, "Privacy policy: the store page would open here");
}

TEST(VideoOutcomeText, ParsesTheThreeAnswers) {
  VideoOutcome v{};
  EXPECT_TRUE(parseVideoOutcome("failed", v));
  EXPECT_EQ(v, VideoOutcome::Failed);
  EXPECT_TRUE(parseVideoOutcome("close", v));
  EXPECT_EQ(v, VideoOutcome::Close);
  EXPECT_TRUE(parseVideoOutcome("complete", v));
  EXPECT_EQ(v, VideoOutcome::Complete);
  // For an unknown word only the refusal is checked; what v holds afterwards is left open.
  EXPECT_FALSE(parseVideoOutcome("maybe", v));
}

}  // namespace
