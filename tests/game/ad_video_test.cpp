// Rewarded videos: both request forms, the host's four answers and their toasts, and the
// rewarded-ad facade.
#include <gtest/gtest.h>

#include "ad_harness.h"
#include "game/platform/platform_manager.h"

using namespace game;
using game::testing::AdHarness;
using Lines = std::vector<std::string>;

namespace {

// The reward takes the same path as a real completion, with its log line and toast, but inside the
// call: no frame runs before the checks. A null failure callback is accepted.
TEST(RewardedVideo, WithAdsOffTheRewardComesAtOnceWithoutAVideo) {
  AdHarness h;
  h.set("Locale_area", "CN");
  h.host->setAnswer("getGGtype", 0);
  ADManager& ads = h.started();
  int rewarded = 0;
  ads.showVideo([&] { ++rewarded; }, nullptr);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(h.infoLines(), Lines{"==onVideoComplete=="});
  EXPECT_EQ(h.hostLines(), Lines{"androidToast(\"成功获得奖励\")"}) << "no \"showVideo\" host call";
}

// onVideoShow runs neither callback. onVideoFailed and onVideoClose both run the failure one and
// differ in their log line and toast, so a caller cannot tell the two apart from the callback.
TEST(RewardedVideo, EachHostAnswerRunsItsCallbackAndSendsItsToastInBothModes) {
  struct Case {
    const char* answer;
    const char* line;
    const char* ran;  // which callback ran, "" for none
    const char* domesticToast;
    const char* overseasToast;
  } cases[] = {
      {"onVideoShow", "==onVideoShow==", "", "观看完整视频可获得奖励", "Watch the full video for a reward"},
      {"onVideoComplete", "==onVideoComplete==", "success", "成功获得奖励", "Reward for success"},
      {"onVideoFailed", "==onVideoFailed==", "failure", "暂时无广告", "No advertising for the time being"},
      {"onVideoClose", "==onVideoClose==", "failure", "未观看完整视频无法获得奖励", "No reward for not watching full video"},
  };
  for (bool domestic : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.answer) + (domestic ? " domestic" : " overseas"));
      // A new harness for each of the eight combinations, because stored callbacks outlive an
      // answer and would carry over into the next case.
      AdHarness h;
      h.set("Locale_area", domestic ? "CN" : "EN");
      ADManager& ads = h.started();
      // Callbacks append to the string, so one that ran twice would give "successsuccess" and fail
      // the comparison.
      std::string ran;
      ads.showVideo([&] { ran += "success"; }, [&] { ran += "failure"; });
      EXPECT_EQ(h.infoLines(), Lines{"==showVideo=="});
      EXPECT_EQ(h.hostLines(), Lines{"showVideo()"});
      h.clear();
      h.host->answer(c.answer);
      EXPECT_EQ(ran, "") << "answers arrive with the next frame";
      h.frames(1);
      EXPECT_EQ(ran, c.ran);
      EXPECT_EQ(h.infoLines(), Lines{c.line});
      std::string toast = domestic ? c.domesticToast : c.overseasToast;
      EXPECT_EQ(h.hostLines(), Lines{"androidToast(\"" + toast + "\")"});
    }
  }
}

// An answer leaves the callbacks in place, so a second completion of one request rewards again.
// They change with the next request: the second showVideo replaces both, and the close then runs
// "second failed" where the first request had no failure callback.
TEST(RewardedVideo, StoredCallbacksAreNotClearedByAnAnswer) {
  AdHarness h;
  ADManager& ads = h.started();
  std::vector<std::string> ran;
  ads.showVideo([&] { ran.push_back("success"); }, nullptr);
  h.bridge().deliver("onVideoComplete");
  h.bridge().deliver("onVideoComplete");
  h.bridge().deliver("onVideoClose");  // no failure callback: only the line and the toast
  EXPECT_EQ(ran, (Lines{"success", "success"}));
  ads.showVideo([&] { ran.push_back("second"); }, [&] { ran.push_back("second failed"); });
  h.bridge().deliver("onVideoClose");
  EXPECT_EQ(ran, (Lines{"success", "success", "second failed"}));
  // One toast for each of the four answers, the close without a callback included.
  EXPECT_EQ(h.host->count("androidToast"), 4);
}

TEST(RewardedVideo, CompletionWithoutAnActiveAdManagerObjectRewardsNothing) {
  AdHarness h;
  h.set("Locale_area", "CN");
  h.host->setAnswer("getGGtype", 0);
  ADManager& ads = h.started();
  int rewarded = 0;
  // With ads off showVideo would reward at once, as in the first test. Completion looks for an
  // active ad manager, though, and with its object switched off it ends after a single log line.
  ads.object().setActive(false);
  ads.showVideo([&] { ++rewarded; }, nullptr);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(h.infoLines(), Lines{"ADManager"});
  EXPECT_TRUE(h.hostLines().empty()) << "no toast";
  EXPECT_FALSE(h.bridge().deliver("onVideoComplete")) << "the host cannot reach an inactive object either";
}

// Writes down the index beside the answer's name, so a wrong index shows up as clearly as a wrong
// method.
struct Listener : ADCallback {
  std::vector<std::string> heard;
  void onVideoComplete(int i) override { heard.push_back("complete " + std::to_string(i)); }
  void onVideoFailed(int i) override { heard.push_back("failed " + std::to_string(i)); }
  void onVideoClose(int i) override { heard.push_back("close " + std::to_string(i)); }
  void onVideoShow(int i) override { heard.push_back("show " + std::to_string(i)); }
};

TEST(RewardedVideo, TheListenerFormTellsTheListenerItsIndex) {
  AdHarness h;
  ADManager& ads = h.started();
  Listener l;
  std::vector<std::string> ran;
  // Both actions are stored first to see what a listener request leaves of them.
  ads.showVideo([&] { ran.push_back("success"); }, [&] { ran.push_back("failure"); });
  h.clear();
  ads.showVideo(l, 7);
  EXPECT_EQ(h.infoLines(), Lines{"==showVideo=="});
  EXPECT_EQ(h.hostLines(), Lines{"showVideo()"});
  // Each answer reaches the listener with index 7. Failed and close also run the failure action
  // that was kept, which gives the two "failure" entries below.
  for (const char* m : {"onVideoShow", "onVideoComplete", "onVideoFailed", "onVideoClose"}) h.bridge().deliver(m);
  EXPECT_EQ(l.heard, (Lines{"show 7", "complete 7", "failed 7", "close 7"}));
  EXPECT_EQ(ran, (Lines{"failure", "failure"})) << "the success action was cleared, the failure one kept";
}

// Unlike the form with callbacks, this one logs the request and the ad type before it completes.
// The host still gets the toast and no "showVideo" call.
TEST(RewardedVideo, TheListenerFormWithAdsOffRewardsAtOnce) {
  AdHarness h;
  h.set("Locale_area", "CN");
  h.host->setAnswer("getGGtype", 0);
  ADManager& ads = h.started();
  Listener l;
  ads.showVideo(l, 3);
  EXPECT_EQ(l.heard, Lines{"complete 3"});
  EXPECT_EQ(h.infoLines(), (Lines{"==showVideo==", "==ggtype=0=", "==onVideoComplete=="}));
  EXPECT_EQ(h.hostLines(), Lines{"androidToast(\"成功获得奖励\")"});
}

// Being a component, this listener is owned by its scene object and can be destroyed while the ad
// manager still refers to it, which a Listener on the test's stack cannot show.
struct ComponentListener : engine::Component, Listener {};

TEST(RewardedVideo, ADestroyedListenerIsNoLongerCalled) {
  AdHarness h;
  ADManager& ads = h.started();
  engine::SceneObject& o = h.e().createObject("L");
  ads.showVideo(o.addComponent<ComponentListener>(), 1);
  h.e().destroy(&o);
  // The destruction takes effect at the end of this frame, so the answer must be delivered after
  // it. The answer is then still logged, but the listener is skipped without an error.
  h.frames(1);
  h.clear();
  h.bridge().deliver("onVideoComplete");
  EXPECT_EQ(h.infoLines(), Lines{"==onVideoComplete=="});
  EXPECT_TRUE(h.errors().empty());
}

TEST(RewardedAdFacade, RewardsAtOnceAndNeverFails) {
  AdHarness h;
  // started() is not called here, so the facade gives its reward without the ad manager having
  // been started.
  PlatformManager_ZAP& p = PlatformManager_ZAP::Instance();
  p.Init();
  EXPECT_TRUE(h.logged("PlatFormManager Init"));
  int success = 0, failure = 0;
  p.ShowRewardAd([&] { ++success; }, [&] { ++failure; });
  // A missing success callback is passed over and does not count as a failure, so `failure` stays
  // at 0.
  p.ShowRewardAd(nullptr, [&] { ++failure; });
  EXPECT_EQ(success, 1);
  EXPECT_EQ(failure, 0);
  EXPECT_TRUE(h.hostLines().empty());
}

}  // namespace
