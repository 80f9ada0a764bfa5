#pragma once
// What a level looks like as shapes in the world, from its mesh renderers: points on each
// drawn shape, camera rays against them, and the boxes that roles may stand on. The content
// check uses it to judge poses, placements and framing without rendering.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/engine.h"
#include "game/gameplay/role.h"

namespace game::testing {

// One drawn shape, in the world.
struct DrawnPart {
  const engine::MeshRenderer* renderer = nullptr;
  engine::SceneObject* owner = nullptr;  // the role it belongs to, or the prop's own object
  engine::Mat4 world;                    // shape-local to world
  engine::Mat4 toLocal;
  engine::Vec3 lo, hi;                   // shape-local bounds, to skip rays that miss
};

inline const std::vector<engine::Vec3>& unitDirections() {
  static const std::vector<engine::Vec3> dirs = [] {
    std::vector<engine::Vec3> d{{0, 1, 0}, {0, -1, 0}};
    constexpr int kRings = 11, kSegments = 24;
    for (int r = 1; r < kRings; ++r) {
      float polar = 3.14159265f * r / kRings;
      for (int s = 0; s < kSegments; ++s) {
        float a = 2 * 3.14159265f * s / kSegments;
        d.push_back({std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)});
      }
    }
    return d;
  }();
  return dirs;
}

// Points on the shape's surface, shape-local (before the renderer's shape matrix is applied).
inline std::vector<engine::Vec3> localSurfacePoints(const engine::MeshRenderer& r) {
  using engine::MeshShape;
  using engine::Vec3;
  std::vector<Vec3> out;
  if (r.mesh) return r.mesh->data.positions;
  switch (r.shape) {
    case MeshShape::Box:
      for (int i = 0; i < 8; ++i) out.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
      break;
    case MeshShape::Sphere:
      for (Vec3 d : unitDirections()) out.push_back(d * 0.5f);
      break;
    case MeshShape::Capsule: {
      float rr = std::max(r.radius, 0.001f);
      float half = std::max(r.height, 2 * rr) * 0.5f - rr;
      for (Vec3 d : unitDirections()) out.push_back(d * rr + Vec3{0, d.y >= 0 ? half : -half, 0});
      break;
    }
    case MeshShape::Cylinder:
      for (Vec3 d : unitDirections())
        if (std::abs(d.y) < 1e-3f) out.push_back({d.x * 0.5f, 0.5f, d.z * 0.5f}), out.push_back({d.x * 0.5f, -0.5f, d.z * 0.5f});
      break;
    case MeshShape::Plane:
      for (int i = 0; i < 4; ++i) out.push_back({i & 1 ? 0.5f : -0.5f, 0, i & 2 ? 0.5f : -0.5f});
      break;
    case MeshShape::Quad:
      for (int i = 0; i < 4; ++i) out.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, 0});
      break;
  }
  return out;
}

inline std::vector<engine::Vec3> worldSurfacePoints(const DrawnPart& p) {
  std::vector<engine::Vec3> out = localSurfacePoints(*p.renderer);
  for (auto& v : out) v = p.world.transformPoint(v);
  return out;
}

// Where the ray (origin o, direction d) enters the box, if it does before `until`.
inline std::optional<float> slabEntry(engine::Vec3 o, engine::Vec3 d, engine::Vec3 lo, engine::Vec3 hi, float until) {
  float t0 = 0, t1 = until;
  for (int i = 0; i < 3; ++i) {
    float oi = o[i], di = d[i];
    if (std::abs(di) < 1e-9f) {
      if (oi < lo[i] || oi > hi[i]) return std::nullopt;
      continue;
    }
    float a = (lo[i] - oi) / di, b = (hi[i] - oi) / di;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return std::nullopt;
  }
  return t0;
}

// The nearest hit along the ray (parameter in world units) before `until`, if any.
inline std::optional<float> rayHit(const DrawnPart& p, const engine::Ray& ray,
                                   float until = std::numeric_limits<float>::infinity()) {
  using engine::MeshShape;
  using engine::Vec3;
  const engine::MeshRenderer& r = *p.renderer;
  Vec3 o = p.toLocal.transformPoint(ray.origin);
  Vec3 d = p.toLocal.transformVector(ray.direction);
  const Vec3 pad{1e-3f, 1e-3f, 1e-3f};
  if (!slabEntry(o, d, p.lo - pad, p.hi + pad, until)) return std::nullopt;
  constexpr float kNone = std::numeric_limits<float>::infinity();
  float best = kNone;
  auto sphere = [&](Vec3 c, float radius) {
    Vec3 oc = o - c;
    float a = engine::dot(d, d), b = engine::dot(oc, d), cc = engine::dot(oc, oc) - radius * radius;
    float disc = b * b - a * cc;
    if (disc < 0) return;
    float t = (-b - std::sqrt(disc)) / a;
    if (t > 0) best = std::min(best, t);
  };
  auto slab = [&](Vec3 lo, Vec3 hi) {
    float t0 = 0, t1 = kNone;
    for (int i = 0; i < 3; ++i) {
      float oi = o[i], di = d[i];
      if (std::abs(di) < 1e-9f) {
        if (oi < lo[i] || oi > hi[i]) return;
        continue;
      }
      float a = (lo[i] - oi) / di, b = (hi[i] - oi) / di;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return;
    }
    best = std::min(best, t0);
  };
  if (r.mesh) {
    const auto& m = r.mesh->data;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
      Vec3 e1 = b - a, e2 = c - a, pv = engine::cross(d, e2);
      float det = engine::dot(e1, pv);
      if (std::abs(det) < 1e-12f) continue;
      Vec3 tv = o - a;
      float u = engine::dot(tv, pv) / det;
      if (u < 0 || u > 1) continue;
      Vec3 qv = engine::cross(tv, e1);
      float v = engine::dot(d, qv) / det;
      if (v < 0 || u + v > 1) continue;
      float t = engine::dot(e2, qv) / det;
      if (t > 0) best = std::min(best, t);
    }
  } else {
    switch (r.shape) {
      case MeshShape::Box: slab({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}); break;
      case MeshShape::Sphere: sphere({0, 0, 0}, 0.5f); break;
      case MeshShape::Cylinder: slab({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}); break;  // near enough
      case MeshShape::Capsule: {
        float rr = std::max(r.radius, 0.001f);
        float half = std::max(r.height, 2 * rr) * 0.5f - rr;
        sphere({0, half, 0}, rr);
        sphere({0, -half, 0}, rr);
        // The side: a cylinder along y between the two centres.
        float a = d.x * d.x + d.z * d.z, b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - rr * rr;
        float disc = b * b - a * c;
        if (a > 1e-12f && disc >= 0) {
          float t = (-b - std::sqrt(disc)) / a;
          float y = o.y + d.y * t;
          if (t > 0 && std::abs(y) <= half) best = std::min(best, t);
        }
        break;
      }
      case MeshShape::Plane:
      case MeshShape::Quad: break;  // flat: never hides anything worth measuring
    }
  }
  if (best == kNone) return std::nullopt;
  return best;
}

// A box that can carry a role: a box collider outside any role, as a world matrix of the unit box.
struct Support {
  engine::SceneObject* object = nullptr;
  engine::Mat4 world;
  engine::Mat4 toLocal;
  engine::Vec3 scale;  // world length of each local axis of the unit box
};

// How far a point lies inside the support (world units, to the nearest face other than the
// bottom, so a thin floor still measures how deep a foot sank), or 0 outside.
inline float depthInside(const Support& s, engine::Vec3 p) {
  engine::Vec3 l = s.toLocal.transformPoint(p);
  for (int i = 0; i < 3; ++i)
    if (std::abs(l[i]) >= 0.5f) return 0;
  float depth = (0.5f - l.y) * s.scale.y;
  for (int i : {0, 2}) depth = std::min(depth, (0.5f - std::abs(l[i])) * s.scale[i]);
  return depth;
}

// How far the point is from the support's surface, or 0 inside it.
inline float distanceTo(const Support& s, engine::Vec3 p) {
  engine::Vec3 l = s.toLocal.transformPoint(p);
  engine::Vec3 c{std::clamp(l.x, -0.5f, 0.5f), std::clamp(l.y, -0.5f, 0.5f), std::clamp(l.z, -0.5f, 0.5f)};
  return (s.world.transformPoint(c) - p).magnitude();
}

// Height of the support's top above the point, if the point is over (or under) its footprint.
inline std::optional<float> topAbove(const Support& s, engine::Vec3 p) {
  engine::Vec3 l = s.toLocal.transformPoint(p);
  if (std::abs(l.x) > 0.5f || std::abs(l.z) > 0.5f) return std::nullopt;
  engine::Vec3 top = s.world.transformPoint({l.x, 0.5f, l.z});
  return top.y - p.y;
}

// The level as shapes: every drawn part, sorted by owner, and the supports.
struct LevelShapes {
  std::vector<engine::SceneObject*> roles;
  std::vector<DrawnPart> parts;
  std::vector<Support> supports;

  explicit LevelShapes(engine::SceneObject& level) { collect(level, nullptr); }

  std::vector<const DrawnPart*> partsOf(const engine::SceneObject* owner) const {
    std::vector<const DrawnPart*> out;
    for (const auto& p : parts)
      if (p.owner == owner) out.push_back(&p);
    return out;
  }
  // Leaves the object and everything under it out of firstHit.
  void ignore(const engine::SceneObject* o) { ignored_.push_back(o); }
  // The nearest drawn hit along the ray: distance and owner.
  std::pair<float, engine::SceneObject*> firstHit(const engine::Ray& ray) const {
    std::pair<float, engine::SceneObject*> best{std::numeric_limits<float>::infinity(), nullptr};
    for (const auto& p : parts)
      if (!isIgnored(p.renderer->object()))
        if (auto t = rayHit(p, ray, best.first); t && *t < best.first) best = {*t, p.owner};
    return best;
  }

 private:
  std::vector<const engine::SceneObject*> ignored_;

  bool isIgnored(const engine::SceneObject& o) const {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
      if (std::find(ignored_.begin(), ignored_.end(), &t->object()) != ignored_.end()) return true;
    return false;
  }
  void collect(engine::SceneObject& o, engine::SceneObject* role) {
    if (!o.activeInHierarchy()) return;
    if (!role && o.getComponent<Role>()) {
      role = &o;
      roles.push_back(&o);
    }
    for (auto* r : o.getComponents<engine::MeshRenderer>()) {
      if (!r->enabled()) continue;
      DrawnPart p{r, role ? role : &o, r->worldMatrix(), {}, {}, {}};
      p.toLocal = p.world.inverse();
      constexpr float kBig = std::numeric_limits<float>::infinity();
      p.lo = {kBig, kBig, kBig};
      p.hi = {-kBig, -kBig, -kBig};
      for (engine::Vec3 v : localSurfacePoints(*r)) {
        p.lo = {std::min(p.lo.x, v.x), std::min(p.lo.y, v.y), std::min(p.lo.z, v.z)};
        p.hi = {std::max(p.hi.x, v.x), std::max(p.hi.y, v.y), std::max(p.hi.z, v.z)};
      }
      parts.push_back(p);
    }
    if (!role)
      for (auto* b : o.getComponents<engine::BoxCollider>()) {
        Support s{&o, o.transform().localToWorld() * engine::Mat4::translation(b->center) * engine::Mat4::scaling(b->size),
                  {}, {}};
        s.toLocal = s.world.inverse();
        for (int i = 0; i < 3; ++i) {
          engine::Vec3 axis{i == 0 ? 1.f : 0.f, i == 1 ? 1.f : 0.f, i == 2 ? 1.f : 0.f};
          float len = s.world.transformVector(axis).magnitude();
          (i == 0 ? s.scale.x : i == 1 ? s.scale.y : s.scale.z) = len;
        }
        supports.push_back(s);
      }
    for (engine::Transform* c : o.transform().children()) collect(c->object(), role);
  }
};

}  // namespace game::testing
