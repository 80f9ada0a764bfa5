/*
 * Turns the fields of box, sphere and capsule colliders, together with their object's transform,
 * into a ShapeDef for building bodies and a world-space box for queries. Both are computed afresh
 * on each call, so they follow the current fields even while a built body still has the old shape.
 * refresh() closes that gap by going either to the owning rigid body or to the collider's own
 * static body, while enabling, disabling and destroying report straight to the PhysicsSystem.
 * Field values that cannot make a shape throw as soon as they are loaded.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

Vec3 absScale(const Transform& t) {
  Vec3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

float maxOf(float a, float b) { return a > b ? a : b; }

// A box of the given half extents, placed in the object's frame, around it in the world.
Bounds worldBox(const Transform& t, Vec3 localCenter, Vec3 localHalf) {
  // The box starts as a point at the centre and grows over all eight transformed corners, because
  // rotation can make any of them the extreme one. A cube of half extent 1 turned 45 degrees about
  // y gets extents of about 1.41 on x and z.
  const Mat4& m = t.localToWorld();
  Vec3 c = m.transformPoint(localCenter);
  Bounds b{c, {}};
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks the sign on one axis: i = 5 (binary 101) is the corner +x, -y, +z.
    Vec3 corner{(i & 1) ? localHalf.x : -localHalf.x, (i & 2) ? localHalf.y : -localHalf.y,
                (i & 4) ? localHalf.z : -localHalf.z};
    b.encapsulate(m.transformPoint(localCenter + corner));
  }
  return b;
}

// Capsule axis in the object's frame: the rotation that takes y to the chosen axis.
Quat capsuleAxisRotation(int direction) {
  if (direction == 0) return Quat::fromToRotation(Vec3::up(), Vec3::right());
  if (direction == 2) return Quat::fromToRotation(Vec3::up(), Vec3::forward());
  return Quat::identity();
}

PhysicsMaterial materialValues(const std::shared_ptr<PhysicsMaterialAsset>& m) {
  return m ? m->values() : PhysicsMaterial{};
}

}  // namespace

PhysicsSystem* Collider::system() const { return &PhysicsSystem::of(engine()); }

Rigidbody* Collider::attachedRigidbody() const {
  // A switched-off body carries nothing: its colliders stand on their own meanwhile.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (Rigidbody* rb : t->object().getComponents<Rigidbody>())
      if (rb->enabled() && !rb->link_.gone) return rb;
  return nullptr;
}

void Collider::setMaterial(std::shared_ptr<PhysicsMaterialAsset> m) {
  material = std::move(m);
  refresh();
}

void Collider::refresh() {
  // Before waking there is no body to rebuild, and after destruction none may be made again.
  if (!awoken() || link_.gone) return;
  if (Rigidbody* rb = attachedRigidbody()) {
    system()->markBodyDirty(*rb);
    return;
  }
  if (!link_.staticBody.isNull()) {
    // The handle is cleared along with the body, so colliderChanged() cannot meet the id of a
    // destroyed one.
    system()->world().destroyBody(link_.staticBody);
    link_.staticBody = {};
  }
  system()->colliderChanged(*this);
}

void Collider::refuse(const char* field, const char* rule) const {
  throw std::invalid_argument(object().path() + ": " + std::string(typeName()) + " field '" + field + "': " + rule);
}

namespace {
// Zero passes; NaN and infinity do not.
bool nonNegative(float v) { return std::isfinite(v) && v >= 0; }
bool finiteVec(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void BoxCollider::onFieldsLoaded() {
  if (!finiteVec(center)) refuse("center", "must be finite");
  if (!nonNegative(size.x) || !nonNegative(size.y) || !nonNegative(size.z)) refuse("size", "must be finite and >= 0");
}

void SphereCollider::onFieldsLoaded() {
  if (!finiteVec(center)) refuse("center", "must be finite");
  if (!nonNegative(radius)) refuse("radius", "must be finite and >= 0");
}

void CapsuleCollider::onFieldsLoaded() {
  if (!finiteVec(center)) refuse("center", "must be finite");
  if (!nonNegative(radius)) refuse("radius", "must be finite and >= 0");
  if (!nonNegative(height)) refuse("height", "must be finite and >= 0");
  if (direction < 0 || direction > 2) refuse("direction", "must be 0, 1 or 2 (the x, y or z axis)");
}

void Collider::onEnable() { system()->colliderChanged(*this); }
void Collider::onDisable() { system()->colliderChanged(*this); }
void Collider::onDestroy() {
  // Set before the removal, so that a refresh() from then on returns early and attaches nothing.
  link_.gone = true;
  system()->removeCollider(*this);
}

ShapeDef BoxCollider::localShape() const {
  Vec3 s = absScale(transform());
  // Sizes use the absolute scale but the centre keeps its sign, so a mirrored object moves its
  // offset to the other side. With size.x 2, center.x 1 and scale.x -3, the half extent is 3 and
  // the offset is -3.
  Vec3 half = scale(size, s) * 0.5f;
  half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  return ShapeDef::box(half).at(scale(center, transform().lossyScale())).with(materialValues(material));
}

Bounds BoxCollider::bounds() const {
  Vec3 half = size * 0.5f;
  return worldBox(transform(), center, {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)});
}

ShapeDef SphereCollider::localShape() const {
  Vec3 s = absScale(transform());
  // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale (1, 3, 2)
  // becomes 1.5.
  float r = std::fabs(radius) * maxOf(s.x, maxOf(s.y, s.z));
  return ShapeDef::sphere(r).at(scale(center, transform().lossyScale())).with(materialValues(material));
}

Bounds SphereCollider::bounds() const {
  Vec3 s = absScale(transform());
  float r = std::fabs(radius) * maxOf(s.x, maxOf(s.y, s.z));
  return {transform().transformPoint(center), {r, r, r}};
}

ShapeDef CapsuleCollider::localShape() const {
  Vec3 s = absScale(transform());
  int axis = std::clamp(direction, 0, 2);
  float along = s[axis];
  // The radius follows the larger of the two scales across the axis, the height only the scale
  // along it. Direction 1, radius 0.5, height 2 and scale (2, 3, 1) give radius 1 and total height
  // 6.
  float across = axis == 0 ? maxOf(s.y, s.z) : (axis == 1 ? maxOf(s.x, s.z) : maxOf(s.x, s.y));
  float r = std::fabs(radius) * across;
  float total = std::fabs(height) * along;
  return ShapeDef::capsuleTotalHeight(r, total)
      .at(scale(center, transform().lossyScale()), capsuleAxisRotation(axis))
      .with(materialValues(material));
}

Bounds CapsuleCollider::bounds() const {
  Vec3 s = absScale(transform());
  int axis = std::clamp(direction, 0, 2);
  float across = axis == 0 ? maxOf(s.y, s.z) : (axis == 1 ? maxOf(s.x, s.z) : maxOf(s.x, s.y));
  // The world radius is divided by the axis scale below because transformPoint() multiplies it
  // back in. For height 2, radius 0.5 and scale (2, 3, 1) along y, halfLocal is 1 - 1/3 = 0.667,
  // or 2 in the world; adding the radius of 1 gives 3, half the full height. A capsule shorter
  // than its caps clamps to 0 and is bounded as a sphere, and the 1e-6 keeps a zero scale from
  // dividing by zero.
  float r = std::fabs(radius) * across;
  // The segment between the cap centres, in world space, grown by the radius.
  float halfLocal = std::max(std::fabs(height) * 0.5f - std::fabs(radius) * across / std::max(s[axis], 1e-6f), 0.0f);
  Vec3 dir = axis == 0 ? Vec3::right() : (axis == 1 ? Vec3::up() : Vec3::forward());
  Vec3 a = transform().transformPoint(center + dir * halfLocal);
  Vec3 b = transform().transformPoint(center - dir * halfLocal);
  Bounds out = Bounds::fromMinMax(vmin(a, b), vmax(a, b));
  out.extents += Vec3{r, r, r};
  return out;
}

}  // namespace engine
