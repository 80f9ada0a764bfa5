#pragma once
// A member that a copy does not take: run-time links of a component (its body in the physics
// world, its place in a system's list) start empty in a clone, which then builds its own.
namespace engine {

template <typename T>
struct Fresh {
  T value{};
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { return *this; }
};

}  // namespace engine
