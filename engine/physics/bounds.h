#pragma once
// An axis-aligned box in world space: what a collider covers, for aiming at objects.
#include "engine/math/vec3.h"

namespace engine {

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size on each axis

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }

  static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void encapsulate(const Bounds& o) { *this = fromMinMax(vmin(min(), o.min()), vmax(max(), o.max())); }
  void encapsulate(Vec3 p) { *this = fromMinMax(vmin(min(), p), vmax(max(), p)); }
};

}  // namespace engine
