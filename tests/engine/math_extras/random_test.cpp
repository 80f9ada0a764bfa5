/*
 * Checks the generator's raw 32-bit output and the floats and integers derived from it. Float
 * ranges may be given either way round and include both ends, while integer ranges leave out the
 * upper end. Every generator here has a fixed seed, so the statistical checks see the same draws
 * on each run. A change in how draws become values gives them a new sample, and their tolerances
 * have to hold for that one too.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

namespace {

using engine::Random;

// The reference PCG32 generator's output for state 42, stream 54: the same numbers on every
// platform.
TEST(Random, MatchesTheReferenceGenerator) {
  // The expected words need stream 54, which the constructor has to supply itself, since only the
  // state is passed.
  Random r(42);
  std::vector<std::uint32_t> got;
  for (int i = 0; i < 6; ++i) got.push_back(r.nextU32());
  EXPECT_EQ(got, (std::vector<std::uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

TEST(Random, SeedingRestartsTheSequence) {
  Random a(7), b(8);
  std::vector<float> first;
  for (int i = 0; i < 10; ++i) first.push_back(a.value());
  // Ten values have been drawn by now, so this shows that seeding rewinds a used generator
  // completely.
  a.seed(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.value(), first[i]);
  int same = 0;
  b.seed(8);
  a.seed(7);
  for (int i = 0; i < 10; ++i) same += a.nextU32() == b.nextU32();
  EXPECT_LT(same, 2);
}

TEST(Random, ValueIsInZeroToOneAndSpreadEvenly) {
  Random r(1);
  int buckets[10] = {};
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // value may return exactly 1, which would land in bucket 10, past the end of the array.
    ++buckets[std::min(9, static_cast<int>(v * 10))];
  }
  // 10000 per bucket, give or take 1000. Chance alone moves a count by about 95, so only a real
  // skew fails.
  for (int count : buckets) EXPECT_NEAR(count, n / 10, n / 100);
}

TEST(Random, RangeStaysBetweenTheEnds) {
  struct Case {
    float a, b;
  };
  Random r(3);
  for (Case c : {Case{-2, 5}, Case{5, -2}, Case{0.5f, 0.5f}, Case{-1e30f, 1e30f}}) {
    float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    // Started at the opposite ends, so the first draw replaces both.
    float seenLo = hi, seenHi = lo;
    for (int i = 0; i < 2000; ++i) {
      float v = r.range(c.a, c.b);
      ASSERT_GE(v, lo) << c.a << ".." << c.b;
      ASSERT_LE(v, hi) << c.a << ".." << c.b;
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // Covers nearly the whole interval, whichever way round it was given.
    EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
    // For -2..5 some draw must reach 5 - 0.07 = 4.93.
    EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
  }
}

TEST(Random, RangeIntCoversExactlyTheHalfOpenInterval) {
  struct Case {
    int min, max;
  };
  Random r(5);
  // The last interval holds just INT_MAX - 2 and INT_MAX - 1; computing one past its upper end
  // would overflow.
  for (Case c : {Case{0, 1}, Case{-3, 3}, Case{10, 13}, Case{INT_MAX - 2, INT_MAX}}) {
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[r.rangeInt(c.min, c.max)];
    ASSERT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
    EXPECT_EQ(seen.begin()->first, c.min);
    EXPECT_EQ(seen.rbegin()->first, c.max - 1);
    const int expected = 6000 / (c.max - c.min);
    // For -3..3 each of the six values is expected 1000 times, within 1000 / 5 + 20 = 220.
    for (auto [value, count] : seen) EXPECT_NEAR(count, expected, expected / 5 + 20) << value;
  }
}

TEST(Random, RangeIntEdgeIntervals) {
  Random r(9);
  // An empty or reversed interval gives back its first argument.
  EXPECT_EQ(r.rangeInt(5, 5), 5);
  EXPECT_EQ(r.rangeInt(5, 3), 5);
  EXPECT_EQ(r.rangeInt(INT_MAX, INT_MIN), INT_MAX);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // Subtracting these ends as int would overflow.
    int v = r.rangeInt(INT_MIN, INT_MAX);  // a span wider than int itself
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

}  // namespace
