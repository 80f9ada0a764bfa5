#pragma once
// The run's one shared random generator: every draw the game makes "from the platform's
// random generator" comes from here, so a seed fixes a whole run. Every new Engine starts it
// afresh with kDefaultRandomSeed; the scenario runner may seed it.
#include <cstdint>

#include "engine/math/random.h"

namespace engine {

class Engine;

inline constexpr std::uint32_t kDefaultRandomSeed = 12345;

struct SharedRandom {
  Random random{kDefaultRandomSeed};
};

// The shared generator of the given run (the current run without an argument).
Random& sharedRandom(Engine& engine);
Random& sharedRandom();
void seedSharedRandom(Engine& engine, std::uint32_t seed);

// R(a, b): a uniform float between a and b, both included, from the current run's generator.
inline float randomRange(float a, float b) { return sharedRandom().range(a, b); }

}  // namespace engine
