#pragma once
// The game's seeded random generator (PCG32). The same seed gives the same numbers on every
// platform and standard library, which is why no std::*_distribution is used.
#include <cstdint>

namespace engine {

// Every run's shared generator starts from this seed (Engine::random), so a fresh run draws the
// same numbers; the scenario runner and the window may seed it otherwise.
inline constexpr std::uint32_t kDefaultRandomSeed = 12345;

class Random {
 public:
  explicit Random(std::uint32_t seedValue = 0) { seed(seedValue); }

  void seed(std::uint32_t seedValue);

  // The next raw 32 bits.
  std::uint32_t nextU32();
  // In [0, 1], both ends included.
  float value();
  // Between a and b, both ends reachable; a > b is allowed.
  float range(float a, float b);
  // In [minInclusive, maxExclusive), without bias; minInclusive when maxExclusive <= minInclusive.
  int rangeInt(int minInclusive, int maxExclusive);

 private:
  std::uint64_t state_ = 0;
};

}  // namespace engine
