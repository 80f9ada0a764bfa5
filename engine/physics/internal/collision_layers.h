#pragma once
// Which of the 32 layers collide with which. Symmetric; every pair collides by default.
#include <array>
#include <cstdint>

namespace engine {

class CollisionLayers {
 public:
  static constexpr int kCount = 32;

  CollisionLayers() { rows_.fill(~0u); }

  static constexpr bool isValid(int layer) { return layer >= 0 && layer < kCount; }
  static constexpr uint32_t bit(int layer) { return 1u << layer; }

  void setCollide(int a, int b, bool collide) {
    if (collide) {
      rows_[a] |= bit(b);
      rows_[b] |= bit(a);
    } else {
      rows_[a] &= ~bit(b);
      rows_[b] &= ~bit(a);
    }
  }
  bool collide(int a, int b) const { return (rows_[a] & bit(b)) != 0; }
  // The layers that `layer` collides with, as a bit set: a body's Bullet collision mask.
  uint32_t mask(int layer) const { return rows_[layer]; }

 private:
  std::array<uint32_t, kCount> rows_;
};

}  // namespace engine
