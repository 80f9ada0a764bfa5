#pragma once
// Handles to physics objects. A handle is a 1-based slot index plus the generation the slot had
// when the object was made; destroying bumps the generation, so an old handle is caught by
// PhysicsWorld::isValid instead of reaching whatever reuses the slot.
#include <cstdint>

namespace engine {

struct BodyId {
  uint32_t index1 = 0;
  uint32_t generation = 0;

  constexpr bool isNull() const { return index1 == 0; }
  constexpr bool operator==(const BodyId&) const = default;
};

struct JointId {
  uint32_t index1 = 0;
  uint32_t generation = 0;

  constexpr bool isNull() const { return index1 == 0; }
  constexpr bool operator==(const JointId&) const = default;
};

}  // namespace engine
