#pragma once
// Column-major 4x4 matrices: m[col][row], as GL expects them.
#include "engine/math/quat.h"

namespace engine {

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 rotation(Quat q);
  static Mat4 scaling(Vec3 s);
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // Left-handed perspective (camera looks along +z), depth mapped to GL's -1..1.
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

  float& at(int row, int col) { return m[col][row]; }
  float at(int row, int col) const { return m[col][row]; }

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 transformPoint(Vec3 p) const;
  Vec3 transformVector(Vec3 v) const;
  Vec3 multiplyPointProjective(Vec3 p) const;  // with the divide by w
  Mat4 inverse() const;
  Vec3 translationPart() const { return {m[3][0], m[3][1], m[3][2]}; }
  const float* data() const { return &m[0][0]; }
};

}  // namespace engine
