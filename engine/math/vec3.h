/*
 * Small float vectors with their arithmetic defined inline. The == of Vec3 and Vec2 tolerates
 * small differences, while exactlyEquals compares without tolerance. normalized returns zero for
 * very short input, so callers can test its result for zero to detect a missing direction.
 */
#pragma once
// 3-vectors in the engine's convention: y up, z forward, x right (left-handed).
#include <cmath>

namespace engine {

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // An index other than 0 or 1 reads z; there is no range check.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // The game-wide rule: a vector of length 0.00001 or less normalises to zero.
  Vec3 normalized() const {
    float m = magnitude();
    // A NaN length fails this test too, so a vector containing NaN normalises to zero rather than
    // spreading it.
    return m > 1e-5f ? *this / m : zero();
  }

  // Equal when the squared length of the difference is below 1e-10.
  bool operator==(Vec3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(Vec3 o) const { return !(*this == o); }
  // No tolerance here: (0, 0, 0) and (0.000005, 0, 0) are equal under == but differ in this test.
  bool exactlyEquals(Vec3 o) const { return x == o.x && y == o.y && z == o.z; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of arguments sets the sign: cross(right, up) is forward and cross(up, right) is back.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Holds t to 0..1, so the result stays between a and b; lerpUnclamped continues past the ends.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t)); }
// fmin and fmax return the other operand when one is NaN, so a NaN component is dropped if its
// counterpart is a number.
inline Vec3 vmin(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
inline Vec3 vmax(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
// Unsigned angle in degrees between two directions.
float angleBetween(Vec3 a, Vec3 b);
Vec3 projectOnPlane(Vec3 v, Vec3 normal);

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  // Points closer than about 0.00001 are equal, so a == b and b == c do not imply a == c.
  bool operator==(Vec2 o) const { return (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) < 1e-10f; }
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

}  // namespace engine
