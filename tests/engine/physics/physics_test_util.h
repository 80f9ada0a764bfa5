#pragma once
// Small helpers shared by the physics tests.
#include <cmath>

#include "engine/physics/physics_world.h"

namespace engine::test {

constexpr float kDt = 0.02f;

inline void run(PhysicsWorld& world, float seconds) {
  int steps = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < steps; ++i) world.step(kDt);
}

inline bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine::test
