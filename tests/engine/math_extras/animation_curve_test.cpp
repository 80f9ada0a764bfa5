/*
 * Checks how AnimationCurve turns keys into values. A key is written as time, value, incoming
 * slope and outgoing slope. Between two keys evaluate follows a cubic that leaves the left key
 * with its outgoing slope and reaches the right one with its incoming slope; before the first and
 * after the last key the end values hold. The tests sample small curves and compare with values
 * worked out by hand, and one also looks into keys, whose time order evaluation depends on.
 */
#include "engine/math/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
  AnimationCurve empty;
  EXPECT_EQ(empty.evaluate(-1), 0);
  EXPECT_EQ(empty.evaluate(3), 0);

  // The slopes of 5 must have no effect: with a single key there is no interval to apply them to.
  AnimationCurve one({{2, 7, 5, 5}});
  for (float t : {-10.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(one.evaluate(t), 7) << t;
}

TEST(AnimationCurve, HitsEveryKeyAndHoldsTheEndsOutside) {
  AnimationCurve c({{0, 1, 0, 3}, {1, 4, -2, 1}, {3, -2, 6, 0}});
  EXPECT_FLOAT_EQ(c.evaluate(0), 1);
  EXPECT_FLOAT_EQ(c.evaluate(1), 4);
  EXPECT_FLOAT_EQ(c.evaluate(3), -2);
  EXPECT_FLOAT_EQ(c.evaluate(-5), 1);
  EXPECT_FLOAT_EQ(c.evaluate(50), -2);
}

TEST(AnimationCurve, FlatTangentsGiveSmoothstep) {
  // The interval starts at 2 and lasts 4 seconds, so time 3 is s = 0.25 and gives 10 + 10 *
  // 0.15625 = 11.5625.
  AnimationCurve c({{2, 10, 0, 0}, {6, 20, 0, 0}});
  // smoothstep(s) = 3s^2 - 2s^3 at s = 0.25, 0.5, 0.75
  EXPECT_FLOAT_EQ(c.evaluate(3), 10 + 10 * 0.15625f);
  EXPECT_FLOAT_EQ(c.evaluate(4), 15);
  EXPECT_FLOAT_EQ(c.evaluate(5), 10 + 10 * 0.84375f);
}

// Tangents are slopes per second: over a 4-second interval a slope-matching tangent must
// give a straight line, which only works if they are scaled by the interval.
TEST(AnimationCurve, TangentsAreScaledByTheInterval) {
  AnimationCurve line = AnimationCurve::linear(2, 1, 6, 9);  // slope 2
  for (float t : {2.0f, 2.5f, 3.0f, 4.0f, 5.5f, 6.0f}) EXPECT_NEAR(line.evaluate(t), 1 + 2 * (t - 2), 1e-5f) << t;

  AnimationCurve c({{0, 0, 0, 3}, {4, 0, -1, 0}});
  // The slope is measured over a short step. The curve bends within it, which puts the result
  // about 0.001 off and well inside the tolerance.
  const float h = 1e-3f;
  EXPECT_NEAR((c.evaluate(h) - c.evaluate(0)) / h, 3, 0.02f);
  EXPECT_NEAR((c.evaluate(4) - c.evaluate(4 - h)) / h, -1, 0.02f);
}

TEST(AnimationCurve, EaseInOutStartsAndEndsFlat) {
  AnimationCurve c = AnimationCurve::easeInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(c.evaluate(0.5f), 0.5f);
  // Smoothstep gives about 0.0003 here, where a straight line would give 0.01.
  EXPECT_LT(c.evaluate(0.01f), 0.001f);
  EXPECT_GT(c.evaluate(0.99f), 0.999f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
  AnimationCurve c({{3, 30}, {1, 10}, {2, 20}});
  ASSERT_EQ(c.keys.size(), 3u);
  EXPECT_EQ(c.keys[0].time, 1);
  EXPECT_EQ(c.keys[2].time, 3);
  EXPECT_FLOAT_EQ(c.evaluate(2), 20);

  c.addKey({0, 0});
  c.addKey({2.5f, 25});
  std::vector<float> times;
  for (const Keyframe& k : c.keys) times.push_back(k.time);
  EXPECT_EQ(times, (std::vector<float>{0, 1, 2, 2.5f, 3}));
  EXPECT_FLOAT_EQ(c.evaluate(2.5f), 25);
}

TEST(AnimationCurve, KeysAtTheSameTimeMakeAJump) {
  // The interval on the left ends at 5, but at time 1 itself the later of the two keys counts and
  // gives 8. Slopes left out are zero, hence the smoothstep formula below.
  AnimationCurve c({{0, 0}, {1, 5}, {1, 8}, {2, 8}});
  EXPECT_FLOAT_EQ(c.evaluate(0.999f), 5.0f * (3 * 0.999f * 0.999f - 2 * 0.999f * 0.999f * 0.999f));
  EXPECT_FLOAT_EQ(c.evaluate(1), 8);
  EXPECT_FLOAT_EQ(c.evaluate(1.5f), 8);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite outgoing slope turns the interval into a step: no blending takes place, and the
  // value changes only when the next key's time is reached.
  AnimationCurve c({{0, 1, 0, inf}, {2, 5, 0, 0}});
  EXPECT_EQ(c.evaluate(1), 1);
  EXPECT_EQ(c.evaluate(1.99f), 1);
  EXPECT_EQ(c.evaluate(2), 5);
}

}  // namespace
