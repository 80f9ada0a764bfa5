// The ad manager's frame tick: spacing, banner refresh, timed interstitial, timer table.
#include <gtest/gtest.h>

#include "ad_harness.h"
#include "game/platform/bound_action.h"

using namespace game;
using game::testing::AdHarness;
using Lines = std::vector<std::string>;

namespace {

// Frame numbers (from 1) at which the host received `method`, over `frames` frames of `dt`.
std::vector<int> framesWith(AdHarness& h, const std::string& method, int frames, double dt) {
  // Each entry is a frame in which the count grew, however many calls that frame made. Comparing
  // with the count just before the frame keeps calls from before this helper, or from earlier
  // frames, out of the result.
  std::vector<int> out;
  for (int i = 1; i <= frames; ++i) {
    std::size_t before = h.host->count(method);
    h.e().frame(dt);
    if (h.host->count(method) > static_cast<int>(before)) out.push_back(i);
  }
  return out;
}

// Twenty frames of 0.75 s make exactly 15 s, so the requests fall on frames 20 and 40. With
// timeScale at 0 scaled time stands still, so the refresh must be adding up real time.
TEST(AdFrameTick, TheBannerIsRequestedAgainEveryFifteenRealSecondsAlsoWithTimeStopped) {
  AdHarness h;
  h.set("Locale_area", "CN");
  h.started();
  h.e().time().timeScale = 0;
  EXPECT_EQ(framesWith(h, "showBanner", 40, 0.75), (std::vector<int>{20, 40}));
}

TEST(AdFrameTick, TheBannerAccumulatorRestartsFromZeroAndDropsTheOvershoot) {
  AdHarness h;
  h.set("Locale_area", "CN");
  h.started();
  // 16 s reach the period; the extra second is not carried, so the next comes at 32 s, not 30 s.
  EXPECT_EQ(framesWith(h, "showBanner", 24, 2), (std::vector<int>{8, 16, 24}));
}

// At 0.5 s a frame, 60 s is frame 120 and 120 s is frame 240; the run of 250 frames ends at 125 s,
// before a third could be due.
TEST(AdFrameTick, TheTimedInterstitialRunsEverySixtySecondsOnlyOutsideDomesticMode) {
  struct Case {
    const char* market;
    const char* hasInsertSeconds;
    std::vector<int> frames;
  } cases[] = {
      {"EN", "true", {120, 240}},
      {"EN", "false", {}},
      {"CN", "true", {}},  // whatever hasInsert_Seconds says
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.market) + " " + c.hasInsertSeconds);
    AdHarness h;
    // In domestic mode the host's answer sets the ad type. Answering 1 keeps ads on there, so the
    // empty list of the CN row comes from the mode and not from ads being off.
    h.host->setAnswer("getGGtype", 1);
    h.set("Locale_area", c.market).set("hasInsert_Seconds", c.hasInsertSeconds);
    h.started();
    h.e().time().timeScale = 0;
    EXPECT_EQ(framesWith(h, "showInsert", 250, 0.5), c.frames);
  }
}

TEST(AdFrameTick, TheOneSecondSpacingRefusesOnlyARequestLessThanASecondAfterTheLast) {
  AdHarness h;  // overseas: ad type 3, spacing 1 s
  ADManager& ads = h.started();
  h.seconds(59.5, 0.5);
  ads.showInsert();  // half a second before the timed one
  // Clearing removes the manual request's own host call, so the count below speaks of the timed
  // interstitial alone.
  h.clear();
  h.frames(1, 0.5);  // 60 s: the timed interstitial (and a banner refresh)
  EXPECT_TRUE(h.logged("==插屏间隔未到==0.5"));
  EXPECT_EQ(h.host->count("showInsert"), 0);

  // The same course with the manual request at 59 s: two frames later, at 60 s, the gap is exactly
  // 1 s and the request passes. The spacing therefore refuses a gap below one second, not one
  // equal to it.
  AdHarness h2;
  ADManager& ads2 = h2.started();
  h2.seconds(59, 0.5);
  ads2.showInsert();  // a full second before: the timed one goes through
  h2.clear();
  h2.frames(2, 0.5);
  EXPECT_EQ(h2.host->count("showInsert"), 1);
  EXPECT_FALSE(h2.logged("==插屏间隔未到==0"));
}

// A timer target whose methods leave a trace in the test's own vector. `ran` must be set before
// a() or b() fires, since it starts null; boom() throws without recording anything.
struct Target : engine::Component {
  std::vector<std::string>* ran = nullptr;
  void a() { ran->push_back("a"); }
  void b() { ran->push_back("b"); }
  void boom() { throw std::runtime_error("timer callback failed"); }
};

// After the second frame 0.5 s have passed, which covers both the 0.5 s and the 0.3 s entry. "b"
// comes first although its delay is longer, so entries due in one frame go by insertion, not by
// deadline.
TEST(AdTimers, EntriesThatRunOutInTheSameFrameAllFireInTheOrderAdded) {
  AdHarness h;
  ADManager& ads = h.started();
  std::vector<std::string> ran;
  Target& t = h.e().createObject("T").addComponent<Target>();
  t.ran = &ran;
  ads.setTimeOut(BoundAction::method(t, &Target::b, "b"), 0.5f);
  ads.setTimeOut(BoundAction::method(t, &Target::a, "a"), 0.3f);
  ads.setTimeOut(BoundAction::anonymous([&] { ran.push_back("late"); }), 2);
  h.e().time().timeScale = 0;  // real time drives the table
  h.frames(1, 0.25);
  EXPECT_TRUE(ran.empty());
  h.frames(1, 0.25);
  EXPECT_EQ(ran, (Lines{"b", "a"}));
  EXPECT_EQ(ads.waitingTimers(), 1u);
  // Eight frames of 0.25 s are now 2 s in all, so an entry whose delay is met exactly fires in
  // that frame.
  h.frames(6, 0.25);
  EXPECT_EQ(ran, (Lines{"b", "a", "late"}));
  EXPECT_EQ(ads.waitingTimers(), 0u);
}

TEST(AdTimers, AnEqualCallbackStillWaitingIsAnErrorAndLeavesTheTableUnchanged) {
  AdHarness h;
  ADManager& ads = h.started();
  std::vector<std::string> ran;
  Target& t = h.e().createObject("T").addComponent<Target>();
  t.ran = &ran;
  ads.setTimeOut(BoundAction::method(t, &Target::a, "a"), 1);
  EXPECT_THROW(ads.setTimeOut(BoundAction::method(t, &Target::a, "a"), 0.1f), std::invalid_argument);
  ads.setTimeOut(BoundAction::method(t, &Target::b, "b"), 0.1f);  // another method of the same target
  // Kept in a variable so that the same action can be offered twice. The separately made "anon2"
  // counts as a different key although it is anonymous too.
  auto anon = BoundAction::anonymous([&] { ran.push_back("anon"); });
  ads.setTimeOut(anon, 0.1f);
  ads.setTimeOut(BoundAction::anonymous([&] { ran.push_back("anon2"); }), 0.1f);
  EXPECT_THROW(ads.setTimeOut(anon, 0.1f), std::invalid_argument) << "a copy is the same key";
  EXPECT_EQ(ads.waitingTimers(), 4u);
  // Half a second is past the three 0.1 s delays but not the 1 s of "a". Had the refused call
  // overwritten the delay with 0.1 s, "a" would show up here.
  h.frames(1, 0.5);
  EXPECT_EQ(ran, (Lines{"b", "anon", "anon2"})) << "the first entry kept its own time";
  h.frames(1, 0.5);
  EXPECT_EQ(ran, (Lines{"b", "anon", "anon2", "a"}));
  ads.setTimeOut(BoundAction::method(t, &Target::a, "a"), 0.1f);  // gone from the table: allowed again
  EXPECT_EQ(ads.waitingTimers(), 1u);
}

TEST(AdTimers, AFailingOrOrphanedCallbackIsLoggedAndLeavesTheTable) {
  AdHarness h;
  ADManager& ads = h.started();
  std::vector<std::string> ran;
  Target& t = h.e().createObject("T").addComponent<Target>();
  t.ran = &ran;
  engine::SceneObject& gone = h.e().createObject("Gone");
  Target& g = gone.addComponent<Target>();
  g.ran = &ran;
  ads.setTimeOut(BoundAction::method(t, &Target::boom, "boom"), 0.1f);
  ads.setTimeOut(BoundAction::method(g, &Target::a, "a"), 0.1f);
  ads.setTimeOut(BoundAction::method(t, &Target::b, "b"), 0.1f);
  h.e().destroy(&gone);
  // A frame of zero length carries out the destruction without using up the 0.1 s delays, so all
  // three entries are still waiting when their target is gone.
  h.frames(1, 0);  // the destruction happens at the end of the frame
  h.frames(1, 0.5);
  EXPECT_EQ(ran, Lines{"b"});
  // One error is the exception from boom, the other the destroyed target. "b" was added after both
  // and still ran, so a failing entry does not stop the rest of the tick.
  EXPECT_EQ(h.errors().size(), 2u);
  EXPECT_EQ(ads.waitingTimers(), 0u);
  h.frames(3, 0.5);
  EXPECT_EQ(h.errors().size(), 2u) << "each failed once";
}

TEST(AdTimers, ACallbackAddedByACallbackWaitsForTheNextTick) {
  AdHarness h;
  ADManager& ads = h.started();
  std::vector<std::string> ran;
  ads.setTimeOut(BoundAction::anonymous([&] {
                   ran.push_back("first");
                   // Even a delay of 0 does not fire within the tick that is running, so a
                   // callback that keeps adding itself cannot hold up the frame. The inner lambda
                   // refers to locals of the test, so it stays valid after the outer entry has
                   // left the table.
                   ads.setTimeOut(BoundAction::anonymous([&] { ran.push_back("second"); }), 0);
                 }),
                 0);
  h.frames(1, 0.1);
  EXPECT_EQ(ran, Lines{"first"});
  h.frames(1, 0.1);
  EXPECT_EQ(ran, (Lines{"first", "second"}));
}

}  // namespace
