/*
 * Checks tweens that move and rotate a transform over engine frames. A tween is started by
 * doLocalMove or doLocalRotate, shaped through the handle they return and advanced by the
 * TweenSystem, which has to be installed in the engine first. It ends by completing, by being
 * killed or with its target, and only some of these ends run the completion callback. Handles may
 * outlive both the tween and the engine, and a dead one must do nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/animation/animation_types.h"
#include "engine/animation/tween.h"
#include "engine/log/log.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;

struct TweenTest : ::testing::Test {
  // Declared before e so that it is destroyed after it: the engine's log keeps a pointer to this
  // sink.
  CaptureSink log;
  Engine e;
  Transform& t = e.createObject("Target").transform();
  TweenTest() {
    // Needed before a tween is started; without it doLocalMove throws, as TweenSystemMissing
    // shows.
    installAnimationSystems(e);
    e.log().addSink(&log);
  }
  void run(float seconds) {
    int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }
  TweenSystem& tweens() { return TweenSystem::of(e); }
};

TEST_F(TweenTest, LocalMoveFollowsItsEaseAndEndsOnTheTarget) {
  struct Case {
    Ease ease;
    float atHalf;  // progress at half the duration
  };
  // The expected progress is the ease at 0.5: linear 0.5, the default 1 - 0.5² = 0.75 and InQuad
  // 0.5² = 0.25. Over a distance of 4 these give 2, 3 and 1.
  for (Case c : {Case{Ease::Linear, 0.5f}, Case{kDefaultEase, 0.75f}, Case{Ease::InQuad, 0.25f}}) {
    t.setLocalPosition({0, 0, 0});
    Tween tw = doLocalMove(t, {0, 4, 0}, 1).setEase(c.ease);
    run(0.5f);
    EXPECT_NEAR(t.localPosition().y, 4 * c.atHalf, 1e-4f) << static_cast<int>(c.ease);
    EXPECT_TRUE(tw.isAlive());
    run(0.5f);
    EXPECT_EQ(t.localPosition(), Vec3(0, 4, 0));
    EXPECT_FALSE(tw.isAlive());
  }
  EXPECT_EQ(Ease::OutQuad, kDefaultEase);
}

// The first frame after the start already counts in full: 0.02 of 0.1 s is a fifth of the way, so
// x is 2. Three more frames give 8 and the fifth ends on 10.
TEST_F(TweenTest, TimeCountsFromTheFrameAfterTheStart) {
  e.frame(kFrame);
  doLocalMove(t, {10, 0, 0}, 0.1f).setEase(Ease::Linear);
  e.frame(kFrame);
  EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);
  run(0.06f);
  EXPECT_NEAR(t.localPosition().x, 8, 1e-4f);
  e.frame(kFrame);
  EXPECT_EQ(t.localPosition(), Vec3(10, 0, 0));
}

TEST_F(TweenTest, FastRotationTakesTheShortestWay) {
  t.setLocalEulerAngles({0, 350, 0});
  doLocalRotate(t, {0, 10, 0}, 1).setEase(Ease::Linear);
  float passed = 0, largest = 0;
  for (int i = 0; i < 50; ++i) {
    e.frame(kFrame);
    float y = t.localEulerAngles().y;
    // Maps angles to -180 to 180, so 350° reads as -10°. The short way then runs from -10 to 10,
    // while the long way would reach 180.
    float signedY = y > 180 ? y - 360 : y;
    largest = std::max(largest, std::fabs(signedY));
    // Index 24 is the 25th of 50 frames, half of the duration.
    if (i == 24) passed = signedY;
  }
  EXPECT_NEAR(passed, 0, 1e-2f) << "half way is 0°, not 180°";
  EXPECT_LE(largest, 10.01f);
  EXPECT_EQ(t.localRotation(), Quat::euler(0, 10, 0));
}

TEST_F(TweenTest, LocalAxisAddSpinsEndlesslyAtItsRate) {
  t.setLocalEulerAngles({20, 0, 0});  // the spin is about the object's own up axis
  Tween spin = doLocalRotate(t, {0, 360, 0}, 1, RotateMode::LocalAxisAdd).setEase(Ease::Linear).setLoops(-1);
  int completions = 0;
  spin.onComplete([&] { ++completions; });
  for (float at : {0.24f, 1.26f, 3.5f}) {
    // The spin starts at engine time 0, so the time still missing is the target time less the
    // engine's clock.
    run(at - static_cast<float>(e.time().time));  // to `at` seconds after the start
    float expect = 360 * std::fmod(at, 1.0f);
    // The turn is multiplied on the right, which applies it about the tilted object's own axis. At
    // 1.26 s one full turn is done and 0.26 × 360° = 93.6° remain.
    EXPECT_EQ(t.localRotation(), Quat::euler(20, 0, 0) * Quat::euler(0, expect, 0)) << "at " << at;
  }
  EXPECT_TRUE(spin.isAlive());
  EXPECT_EQ(completions, 0);
  // Killing returns the number of tweens ended and does not count as completing, so the callback
  // stays unused.
  EXPECT_EQ(tweens().killTweensOf(t), 1);
  EXPECT_FALSE(spin.isAlive());
  Quat stopped = t.localRotation();
  run(0.3f);
  EXPECT_EQ(t.localRotation(), stopped);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, CompletionRunsOnceAndMayStartTheNextTween) {
  int done = 0;
  // The callback starts a tween while the system is still busy with the frame that ended this one.
  // The new tween must not advance in that same frame, which is why the position is still exactly
  // (1, 0, 0) below.
  doLocalMove(t, {1, 0, 0}, 0.1f).onComplete([&] {
    ++done;
    doLocalMove(t, {1, 1, 0}, 0.1f).setEase(Ease::Linear).onComplete([&] { done += 10; });
  });
  run(0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(t.localPosition(), Vec3(1, 0, 0));
  run(1);
  EXPECT_EQ(done, 11);
  EXPECT_EQ(t.localPosition(), Vec3(1, 1, 0));
  EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, FiniteLoopsRestartOrYoyoAndThenComplete) {
  int done = 0;
  doLocalMove(t, {2, 0, 0}, 0.2f).setEase(Ease::Linear).setLoops(3, LoopType::Restart).onComplete([&] { ++done; });
  // 0.3 s is one and a half loops of 0.2 s. Restart has jumped back to 0 and is half way to 2
  // again; the callback waits for the third loop.
  run(0.3f);
  EXPECT_NEAR(t.localPosition().x, 1, 1e-3f) << "half way through the second loop";
  run(0.3f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(t.localPosition(), Vec3(2, 0, 0));

  // This starts from 2, where the last tween ended. At 0.3 s it is half way back from 4, so x is
  // 3, and a yoyo of two loops ends where it began.
  doLocalMove(t, {4, 0, 0}, 0.2f).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo);
  run(0.3f);
  EXPECT_NEAR(t.localPosition().x, 3, 1e-3f) << "on the way back";
  run(0.1f);
  EXPECT_EQ(t.localPosition(), Vec3(2, 0, 0));
}

TEST_F(TweenTest, KillingStopsWithoutCompletingOnlyThatTarget) {
  Transform& other = e.createObject("Other").transform();
  int done = 0;
  doLocalMove(t, {4, 0, 0}, 1).setEase(Ease::Linear).onComplete([&] { ++done; });
  doLocalRotate(t, {0, 90, 0}, 1).onComplete([&] { ++done; });
  Tween keep = doLocalMove(other, {0, 0, 1}, 1).onComplete([&] { done += 100; });
  run(0.5f);
  // The move and the rotation both belong to t and are ended together; the tween on the other
  // object is not counted and later adds its 100.
  EXPECT_EQ(killTweensOf(t), 2);
  EXPECT_EQ(killTweensOf(t), 0);
  Vec3 where = t.localPosition();
  EXPECT_NEAR(where.x, 2, 1e-3f);
  run(1);
  EXPECT_EQ(t.localPosition(), where);
  EXPECT_EQ(done, 100);
  EXPECT_FALSE(keep.isAlive());

  // Killing through a handle, with or without completing.
  Tween a = doLocalMove(t, {9, 9, 9}, 1).onComplete([&] { done += 1000; });
  // Killing with true jumps to the target and runs the callback at once, which takes done from 100
  // to 1100.
  a.kill(true);
  EXPECT_EQ(t.localPosition(), Vec3(9, 9, 9));
  EXPECT_EQ(done, 1100);
  a.kill(true);  // a dead handle does nothing
  a.setEase(Ease::Linear).setLoops(-1);
  EXPECT_EQ(done, 1100);
}

TEST_F(TweenTest, ATweenOfADestroyedTargetEndsSilently) {
  SceneObject& doomed = e.createObject("Doomed");
  int done = 0;
  Tween tw = doLocalMove(doomed.transform(), {1, 0, 0}, 0.5f).onComplete([&] { ++done; });
  e.frame(kFrame);
  // The target goes away in the middle of the move. The tween must end without its callback and
  // without an error in the log.
  e.destroy(&doomed);
  run(1);
  EXPECT_FALSE(tw.isAlive());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(TweenTest, AFailingCompletionIsLoggedAndTheOthersGoOn) {
  Transform& other = e.createObject("Other").transform();
  // Both tweens end on the same frame, so an exception that escaped from one callback could keep
  // the other from running.
  doLocalMove(t, {1, 0, 0}, 0.1f).onComplete([] { throw std::runtime_error("door jammed"); });
  bool otherDone = false;
  doLocalMove(other, {0, 1, 0}, 0.1f).onComplete([&] { otherDone = true; });
  run(0.1f);
  EXPECT_TRUE(log.contains(LogLevel::Error, "door jammed"));
  EXPECT_TRUE(otherDone);
}

TEST_F(TweenTest, SlotsAreReusedAndOldHandlesStayDead) {
  Tween first = doLocalMove(t, {1, 0, 0}, 0.02f);
  run(0.04f);
  EXPECT_FALSE(first.isAlive());
  Tween second = doLocalMove(t, {2, 0, 0}, 1);
  EXPECT_TRUE(second.isAlive());
  EXPECT_FALSE(first.isAlive()) << "a reused slot does not revive an old handle";
  // The old handle may point at the slot that the second tween now uses, and killing through it
  // must leave that tween alone.
  first.kill();
  EXPECT_TRUE(second.isAlive());
}

TEST(TweenSystemMissing, SaysSo) {
  Engine e;
  Transform& t = e.createObject("T").transform();
  EXPECT_THROW(doLocalMove(t, {1, 1, 1}, 1), std::logic_error);
}

TEST(TweenHandle, OutlivesItsRun) {
  // Declared outside the block so that it is still there after the engine, and the tween system
  // with it, is gone.
  Tween tw;
  {
    Engine e;
    installAnimationSystems(e);
    tw = doLocalMove(e.createObject("T").transform(), {1, 1, 1}, 1);
    EXPECT_TRUE(tw.isAlive());
  }
  EXPECT_FALSE(tw.isAlive());
  tw.kill(true);  // nothing to reach: does nothing
}

}  // namespace
