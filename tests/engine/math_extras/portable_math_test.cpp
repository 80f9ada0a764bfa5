#include "engine/math/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace engine {
namespace {

// Distance in units in the last place between two finite floats of the same sign.
std::int64_t ulps(float a, float b) {
  auto key = [](float f) {
    std::int32_t i = std::bit_cast<std::int32_t>(f);
    return i < 0 ? static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min()) - i : static_cast<std::int64_t>(i);
  };
  return std::llabs(key(a) - key(b));
}

struct Accuracy {
  std::int64_t worst = 0;
  long differing = 0, count = 0;
  void offer(float got, double reference) {
    const std::int64_t u = ulps(got, static_cast<float>(reference));
    worst = std::max(worst, u);
    differing += u != 0;
    ++count;
  }
};

// Against libm's double functions rounded to float (correctly rounded but for a few inputs in a
// billion): at most one unit off, and that rarely.
TEST(PortableMath, WithinOneUnitOfTheRoundedDoubleResultOnRandomInputs) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> unit(-1, 1), wide(-100, 100);
  std::uniform_real_distribution<float> exponent(-30, 30);
  Accuracy atan2, atan, asin, acos, tan;
  for (int i = 0; i < 200000; ++i) {
    const float y = unit(rng) * std::exp2(exponent(rng)), x = unit(rng) * std::exp2(exponent(rng));
    atan2.offer(portableAtan2(y, x), std::atan2(double(y), double(x)));
    atan.offer(portableAtan(y), std::atan(double(y)));
    const float u = unit(rng);
    asin.offer(portableAsin(u), std::asin(double(u)));
    acos.offer(portableAcos(u), std::acos(double(u)));
    const float w = wide(rng);
    tan.offer(portableTan(w), std::tan(double(w)));
  }
  for (const auto& [name, a] : {std::pair{"atan2", atan2}, {"atan", atan}, {"asin", asin}, {"acos", acos}, {"tan", tan}}) {
    EXPECT_LE(a.worst, 1) << name;
    EXPECT_LT(a.differing, a.count / 10000) << name << ": " << a.differing << " of " << a.count;
  }
}

TEST(PortableMath, EdgesAsCsFunctionsGiveThem) {
  const float inf = std::numeric_limits<float>::infinity(), pi = 3.14159265f, halfPi = 1.57079633f;
  EXPECT_EQ(portableAtan2(0.0f, 1.0f), 0.0f);
  EXPECT_TRUE(std::signbit(portableAtan2(-0.0f, 1.0f)));
  EXPECT_EQ(portableAtan2(0.0f, -1.0f), pi);
  EXPECT_EQ(portableAtan2(-0.0f, -0.0f), -pi);
  EXPECT_EQ(portableAtan2(1.0f, 0.0f), halfPi);
  EXPECT_EQ(portableAtan2(-1.0f, -0.0f), -halfPi);
  EXPECT_EQ(portableAtan2(inf, inf), 0.785398163f);
  EXPECT_EQ(portableAtan2(-inf, -inf), -2.35619449f);
  EXPECT_EQ(portableAtan2(1.0f, -inf), pi);
  EXPECT_EQ(portableAtan2(-1.0f, inf), -0.0f);
  EXPECT_EQ(portableAtan(-inf), -halfPi);
  EXPECT_EQ(portableAtan(1.0f), 0.785398163f);
  EXPECT_EQ(portableAsin(1.0f), halfPi);
  EXPECT_EQ(portableAsin(-1.0f), -halfPi);
  EXPECT_EQ(portableAcos(-1.0f), pi);
  EXPECT_EQ(portableAcos(1.0f), 0.0f);
  EXPECT_EQ(portableAcos(0.0f), halfPi);
  EXPECT_EQ(portableTan(0.785398163f), 1.0f);
  for (float nanIn : {portableAsin(1.0001f), portableAcos(-2.0f), portableTan(inf), portableAtan2(NAN, 1.0f), portableAtan(NAN)})
    EXPECT_TRUE(std::isnan(nanIn));
}

// The same bits everywhere: a digest of the results over a fixed spread of inputs, recorded on
// x86-64; an arm64 build (scripts/test-arm64) must give the same.
TEST(PortableMath, TheSameBitsOnEveryPlatform) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    h ^= std::bit_cast<std::uint32_t>(f);
    h *= 1099511628211ull;
  };
  for (int i = -5000; i <= 5000; ++i) {
    const float t = static_cast<float>(i) / 5000;
    mix(portableAtan2(t, 1 - t));
    mix(portableAtan2(-t * 3, t - 0.5f));
    mix(portableAtan(t * 40));
    mix(portableAsin(t));
    mix(portableAcos(t));
    mix(portableTan(t * 7));
  }
  EXPECT_EQ(h, 245988720498151767ull);
}

}  // namespace
}  // namespace engine
