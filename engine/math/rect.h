/*
 * Plain value types for a rectangle, a colour and a ray, whose small methods work straight from
 * the stored fields.
 */
#pragma once
#include "engine/math/vec3.h"

namespace engine {

// Axis-aligned rectangle: position is the lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // All four edges count as inside, so a point on the border shared by two touching rectangles is
  // in both.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  bool operator==(const Rect&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 at(float d) const { return origin + direction * d; }
};

}  // namespace engine
