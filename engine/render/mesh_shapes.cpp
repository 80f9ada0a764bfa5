#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/math/quat.h"
#include "engine/render/mesh_data.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}

  std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m_.positions.push_back(p);
    m_.normals.push_back(n.normalized());
    m_.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m_.positions.size() - 1);
  }

  // Emits the triangle wound so that its face points the way its vertex normals do; a
  // triangle with no area (at a pole) is left out.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Vec3 pa = m_.positions[a], pb = m_.positions[b], pc = m_.positions[c];
    Vec3 face = cross(pb - pa, pc - pa);
    if (face.sqrMagnitude() < 1e-14f) return;
    Vec3 n = m_.normals[a] + m_.normals[b] + m_.normals[c];
    if (dot(face, n) < 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }

  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // a b c d go round the quad.
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // A rows x (cols + 1) grid of vertices laid out row by row; joins neighbouring rows.
  void gridFaces(std::uint32_t first, int rows, int cols) {
    int stride = cols + 1;
    for (int r = 0; r + 1 < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        auto at = [&](int rr, int cc) { return first + static_cast<std::uint32_t>(rr * stride + cc); };
        quad(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
      }
  }

 private:
  MeshData& m_;
};

void checkPositive(float v, const char* what) {
  if (!(v > 0) || !std::isfinite(v)) throw std::invalid_argument(std::string("mesh: ") + what + " must be positive");
}

// A disc cap at height y facing up (+1) or down (-1).
void cap(Builder& b, float radius, float y, float facing, int segments) {
  Vec3 n{0, facing, 0};
  std::uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
  std::uint32_t first = 0;
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    float x = std::cos(a), z = std::sin(a);
    std::uint32_t v = b.vertex({x * radius, y, z * radius}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
    if (s == 0) first = v;
  }
  for (int s = 0; s < segments; ++s) b.triangle(centre, first + s, first + s + 1);
}

// Latitude-longitude rows of a sphere; rows in the upper half are lifted by `lift`, rows in
// the lower half lowered by it, so lift > 0 gives a capsule. The equator row is doubled in
// that case so the band between forms the capsule's straight side.
void roundBody(Builder& b, float radius, float lift, int segments, int rings, float totalHeight) {
  std::uint32_t first = 0;
  int rowCount = 0;
  auto addRow = [&](float phi, float yOffset) {
    // phi from 0 (top) to pi (bottom)
    float y = std::cos(phi), ring = std::sin(phi);
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 n{ring * std::cos(a), y, ring * std::sin(a)};
      Vec3 p = n * radius + Vec3{0, yOffset, 0};
      float v = 0.5f + p.y / totalHeight;
      std::uint32_t idx = b.vertex(p, n, {static_cast<float>(s) / segments, v});
      if (rowCount == 0 && s == 0) first = idx;
    }
    ++rowCount;
  };
  int half = rings / 2;
  for (int r = 0; r <= half; ++r) addRow(kPi * r / rings, lift);
  int startLower = lift > 0 ? half : half + 1;
  for (int r = startLower; r <= rings; ++r) addRow(kPi * r / rings, -lift);
  b.gridFaces(first, rowCount, segments);
}

}  // namespace

MeshData makeBox(Vec3 size) {
  checkPositive(size.x, "box width");
  checkPositive(size.y, "box height");
  checkPositive(size.z, "box depth");
  MeshData m;
  Builder b(m);
  Vec3 h = size * 0.5f;
  struct Face {
    Vec3 n, u;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}}};
  for (const Face& f : faces) {
    // Right as seen from outside, looking along -n (left-handed: right = cross(up, forward)).
    Vec3 r = cross(f.n, f.u);
    Vec3 c = scale(f.n, h);
    Vec3 rr = scale(r, h), uu = scale(f.u, h);
    std::uint32_t v0 = b.vertex(c - rr - uu, f.n, {0, 0});
    std::uint32_t v1 = b.vertex(c + rr - uu, f.n, {1, 0});
    std::uint32_t v2 = b.vertex(c + rr + uu, f.n, {1, 1});
    std::uint32_t v3 = b.vertex(c - rr + uu, f.n, {0, 1});
    b.quad(v0, v1, v2, v3);
  }
  return m;
}

MeshData makeSphere(float radius, int segments, int rings) {
  checkPositive(radius, "sphere radius");
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  MeshData m;
  Builder b(m);
  roundBody(b, radius, 0, segments, rings, 2 * radius);
  return m;
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
  checkPositive(radius, "capsule radius");
  checkPositive(height, "capsule height");
  segments = std::max(segments, 3);
  rings = std::max(rings / 2 * 2, 2);  // even, so the equator row exists
  float total = std::max(height, 2 * radius);
  MeshData m;
  Builder b(m);
  roundBody(b, radius, total * 0.5f - radius, segments, rings, total);
  return m;
}

MeshData makeCylinder(float radius, float height, int segments) {
  checkPositive(radius, "cylinder radius");
  checkPositive(height, "cylinder height");
  segments = std::max(segments, 3);
  MeshData m;
  Builder b(m);
  float hy = height * 0.5f;
  std::uint32_t first = 0;
  for (int row = 0; row < 2; ++row) {
    float y = row == 0 ? hy : -hy;
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 n{std::cos(a), 0, std::sin(a)};
      std::uint32_t v = b.vertex(n * radius + Vec3{0, y, 0}, n, {static_cast<float>(s) / segments, row == 0 ? 1.0f : 0.0f});
      if (row == 0 && s == 0) first = v;
    }
  }
  b.gridFaces(first, 2, segments);
  cap(b, radius, hy, 1, segments);
  cap(b, radius, -hy, -1, segments);
  return m;
}

MeshData makePlane(float width, float depth) {
  checkPositive(width, "plane width");
  checkPositive(depth, "plane depth");
  MeshData m;
  Builder b(m);
  float hx = width * 0.5f, hz = depth * 0.5f;
  Vec3 n = Vec3::up();
  b.quad(b.vertex({-hx, 0, -hz}, n, {0, 0}), b.vertex({hx, 0, -hz}, n, {1, 0}), b.vertex({hx, 0, hz}, n, {1, 1}),
         b.vertex({-hx, 0, hz}, n, {0, 1}));
  return m;
}

MeshData makeQuad(float width, float height) {
  checkPositive(width, "quad width");
  checkPositive(height, "quad height");
  MeshData m;
  Builder b(m);
  float hx = width * 0.5f, hy = height * 0.5f;
  Vec3 n = Vec3::back();
  b.quad(b.vertex({-hx, -hy, 0}, n, {0, 0}), b.vertex({hx, -hy, 0}, n, {1, 0}), b.vertex({hx, hy, 0}, n, {1, 1}),
         b.vertex({-hx, hy, 0}, n, {0, 1}));
  return m;
}

}  // namespace engine
