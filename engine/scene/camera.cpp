#include "engine/scene/camera.h"

#include <cmath>

#include "engine/math/portable_math.h"

namespace engine {

// firstObject() yields only the object, so the lambda keeps the camera itself in found. A tagged
// object whose camera is missing or disabled does not end the search.
Camera* Camera::main(const Engine& e) {
  Camera* found = nullptr;
  e.firstObject([&](SceneObject& o) {
    if (o.compareTag("MainCamera") && o.activeInHierarchy())
      if (Camera* c = o.getComponent<Camera>(); c && c->enabled()) found = c;
    return found != nullptr;
  });
  return found;
}

Vec2 Camera::screenSize() const {
  const Input& in = const_cast<Engine&>(engine()).input();
  return {static_cast<float>(in.screenWidth), static_cast<float>(in.screenHeight)};
}

float Camera::aspect() const {
  Vec2 s = screenSize();
  // A screen without height counts as square, which avoids a division by zero.
  return s.y > 0 ? s.x / s.y : 1.0f;
}

float Camera::tanHalfVerticalFov() const {
  float tanHalf = portableTan(fieldOfView * kDegToRad * 0.5f);
  float a = aspect();
  return a >= kNarrowestFramedAspect ? tanHalf : tanHalf * kNarrowestFramedAspect / a;
}

// The rays the game casts go through tanHalfVerticalFov itself; this is for the renderer.
float Camera::verticalFieldOfView() const {
  if (aspect() >= kNarrowestFramedAspect) return fieldOfView;
  return 2 * portableAtan(tanHalfVerticalFov()) / kDegToRad;
}

Mat4 Camera::viewMatrix() const {
  // Rigid inverse of the camera's world pose, ignoring scale.
  Transform& t = transform();
  return (Mat4::translation(t.position()) * Mat4::rotation(t.rotation())).inverse();
}

Mat4 Camera::projectionMatrix() const {
  return Mat4::perspective(verticalFieldOfView(), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(Vec2 p) const {
  Vec2 s = screenSize();
  float nx = s.x > 0 ? (p.x / s.x) * 2 - 1 : 0;
  float ny = s.y > 0 ? (p.y / s.y) * 2 - 1 : 0;
  float tanHalf = tanHalfVerticalFov();
  Vec3 local{nx * tanHalf * aspect(), ny * tanHalf, 1};
  Transform& t = transform();
  return {t.position(), (t.rotation() * local).normalized()};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Transform& t = transform();
  Vec3 local = t.rotation().inverse() * (world - t.position());
  Vec2 s = screenSize();
  float tanHalf = tanHalfVerticalFov();
  float z = local.z;
  float d = std::fabs(z) < 1e-6f ? 1e-6f : z;
  float nx = local.x / (d * tanHalf * aspect());
  float ny = local.y / (d * tanHalf);
  return {(nx + 1) * 0.5f * s.x, (ny + 1) * 0.5f * s.y, z};
}

}  // namespace engine
