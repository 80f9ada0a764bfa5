#include "engine/math/perlin_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using engine::perlinNoise;

TEST(PerlinNoise, IsOneHalfOnTheLattice) {
  for (float x : {0.0f, 1.0f, -1.0f, 7.0f, -300.0f, 255.0f, 256.0f, 1e6f, 3e9f})
    for (float y : {0.0f, 2.0f, -5.0f, 1000.0f}) EXPECT_FLOAT_EQ(perlinNoise(x, y), 0.5f) << x << "," << y;
}

TEST(PerlinNoise, StaysInZeroToOneAndVaries) {
  float lo = 1, hi = 0;
  double sum = 0;
  int n = 0;
  for (float x = -20.3f; x < 20; x += 0.173f) {
    for (float y = -20.7f; y < 20; y += 0.191f) {
      float v = perlinNoise(x, y);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      ++n;
    }
  }
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
  EXPECT_NEAR(sum / n, 0.5, 0.03);
}

// Smooth: small steps give small changes everywhere, inside cells and across their edges
// (also across zero and the 256 wrap), where a wrong fade, floor or wrap would show as a jump.
TEST(PerlinNoise, IsContinuousEverywhere) {
  const float step = 1e-3f;
  for (float start : {-3.0f, 253.0f}) {
    for (float other : {0.3f, 1.7f, -4.45f}) {
      float maxJumpX = 0, maxJumpY = 0;
      for (float t = start; t < start + 6; t += step) {
        maxJumpX = std::max(maxJumpX, std::fabs(perlinNoise(t + step, other) - perlinNoise(t, other)));
        maxJumpY = std::max(maxJumpY, std::fabs(perlinNoise(other, t + step) - perlinNoise(other, t)));
      }
      EXPECT_LT(maxJumpX, 0.01f) << start << " " << other;
      EXPECT_LT(maxJumpY, 0.01f) << start << " " << other;
    }
  }
}

TEST(PerlinNoise, NeighbouringCellsDiffer) {
  // Same position inside different cells: a broken permutation lookup would repeat values.
  float first = perlinNoise(0.37f, 0.61f);
  int different = 0;
  for (int i = 1; i <= 16; ++i) different += std::fabs(perlinNoise(i + 0.37f, 0.61f) - first) > 1e-3f;
  EXPECT_GE(different, 12);
}

TEST(PerlinNoise, NonFiniteInputGivesOneHalf) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(perlinNoise(inf, 0.5f), 0.5f);
  EXPECT_EQ(perlinNoise(0.5f, -inf), 0.5f);
  EXPECT_EQ(perlinNoise(nan, 0.5f), 0.5f);
}

}  // namespace
