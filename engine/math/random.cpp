#include "engine/math/random.h"

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
// PCG's reference stream 54, so the output can be checked against the reference generator.
constexpr std::uint64_t kIncrement = (54ull << 1u) | 1u;
}  // namespace

void Random::seed(std::uint32_t seedValue) {
  state_ = 0;
  nextU32();
  state_ += seedValue;
  nextU32();
}

std::uint32_t Random::nextU32() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
  // 24 bits fit a float exactly, and the division is correctly rounded, so 1 is reachable
  // and never exceeded.
  return static_cast<float>(nextU32() >> 8) / 16777215.0f;
}

float Random::range(float a, float b) {
  const float u = value();
  // Weighted sum rather than a + (b - a) * u, so u = 0 and u = 1 land exactly on a and b.
  // Separate statements keep compilers from fusing it into an FMA on some targets only.
  const float fromA = a * (1.0f - u);
  const float fromB = b * u;
  return fromA + fromB;
}

int Random::rangeInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Reject the low values that would make some results one draw more likely than others.
  const std::uint32_t threshold = (0u - span) % span;
  std::uint32_t r = nextU32();
  while (r < threshold) r = nextU32();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + (r % span));
}

}  // namespace engine
