#include "engine/render/sun_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_pass.h"

namespace engine {

namespace {

// Starts inside out, so the first point sets both ends and testing x alone shows whether any was
// added.
struct Box {
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  bool empty() const { return lo.x > hi.x; }
  void add(Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

// An instance's local bounds, as a box in the light's space.
void addInstance(Box& box, const Mat4& toLight, const Mat4& world, Vec3 lo, Vec3 hi) {
  Mat4 m = toLight * world;
  for (int i = 0; i < 8; ++i)
    box.add(m.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
}

}  // namespace

SunShadowView fitSunShadow(const RenderList& list, float aspect, const MeshPass& meshes) {
  SunShadowView out;
  Vec3 dir = list.light.direction.normalized();
  if (dir == Vec3::zero()) return out;
  Quat facing = Quat::lookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
  Mat4 toLight = Mat4::rotation(facing.conjugate());

  // The camera's view out to the shadow distance.
  const ViewCamera& cam = list.camera;
  float farZ = std::min(cam.farZ, std::max(list.shadows.distance, cam.nearZ + 0.1f));
  Mat4 toWorld = (Mat4::perspective(cam.fovY, aspect, cam.nearZ, farZ) * cam.view()).inverse();
  Box view;
  for (int i = 0; i < 8; ++i)
    view.add(toLight.transformPoint(toWorld.multiplyPointProjective({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f})));

  Box receivers, casters;
  for (const MeshInstance& inst : list.meshes()) {
    Vec3 lo, hi;
    if (!inst.material || !meshes.bounds(inst.mesh, lo, hi)) continue;
    if (inst.material->lit) addInstance(receivers, toLight, inst.world, lo, hi);
    if (inst.castsShadow) addInstance(casters, toLight, inst.world, lo, hi);
  }
  if (receivers.empty() || casters.empty()) return out;

  Box fit;
  fit.lo = {std::max(view.lo.x, receivers.lo.x), std::max(view.lo.y, receivers.lo.y),
            std::min({view.lo.z, receivers.lo.z, casters.lo.z})};
  fit.hi = {std::min(view.hi.x, receivers.hi.x), std::min(view.hi.y, receivers.hi.y),
            std::min(view.hi.z, receivers.hi.z)};
  if (fit.lo.x >= fit.hi.x || fit.lo.y >= fit.hi.y || fit.lo.z >= fit.hi.z) return out;
  // Room in depth so that casters on the edges are not clipped.
  float margin = 0.05f * (fit.hi.z - fit.lo.z) + 0.1f;
  float size = static_cast<float>(std::max(list.shadows.mapSize, 1));
  out.texelWorld = std::max(fit.hi.x - fit.lo.x, fit.hi.y - fit.lo.y) / size;
  int texels = static_cast<int>(size);
  auto texel = [&](float v, float lo, float hi) { return (v - lo) / (hi - lo) * size; };
  auto clampTexel = [&](float t) { return static_cast<int>(std::clamp(t, 0.0f, size)); };
  int grow = 2 * SunShadowView::kTapReach;
  out.drawn.x0 = std::max(clampTexel(std::floor(texel(casters.lo.x, fit.lo.x, fit.hi.x))) - grow, 0);
  out.drawn.y0 = std::max(clampTexel(std::floor(texel(casters.lo.y, fit.lo.y, fit.hi.y))) - grow, 0);
  out.drawn.x1 = std::min(clampTexel(std::ceil(texel(casters.hi.x, fit.lo.x, fit.hi.x))) + grow, texels);
  out.drawn.y1 = std::min(clampTexel(std::ceil(texel(casters.hi.y, fit.lo.y, fit.hi.y))) + grow, texels);
  out.viewProj = Mat4::orthographic(fit.lo.x, fit.hi.x, fit.lo.y, fit.hi.y, fit.lo.z - margin, fit.hi.z + margin) * toLight;
  out.valid = true;
  return out;
}

}  // namespace engine
