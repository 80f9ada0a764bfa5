#pragma once
// The Bullet side of a body's colliders: one Bullet shape per ShapeDef, a compound around them
// when there is more than one, and the centre-of-mass frame Bullet's body lives in.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/physics_defs.h"

namespace engine {

// Hung on every Bullet shape (user pointer) so contact callbacks can find the shape's index and
// surface without a lookup.
struct ShapeInfo {
  int index = 0;
  float friction = 0;
  float restitution = 0;
};

// What a shape's material gives Bullet: its Coulomb friction, bounded.
constexpr float kMostFriction = 10.0f;
inline float shapeFriction(const PhysicsMaterial& m) { return std::clamp(m.bulletFriction(), 0.0f, kMostFriction); }

struct BodyShapes {
  std::vector<ShapeDef> defs;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // parallel to defs
  std::vector<ShapeInfo> infos;                          // parallel to defs, never resized
  std::unique_ptr<btCompoundShape> compound;             // only with more than one shape
  // The centre-of-mass frame in the body's own frame. Bullet's body transform is
  // pose * localCom; single shapes sit at their offset, compounds at their mass centroid.
  btTransform localCom = btTransform::getIdentity();
  btVector3 inertiaPerKg{0, 0, 0};  // principal inertia for 1 kg, in the centre-of-mass frame
  float innerRadius = 0;            // smallest distance from a shape's centre to its surface

  btCollisionShape* root() const { return compound ? compound.get() : shapes.front().get(); }
  bool anyEnabled() const;
  // Puts exactly the enabled shapes into the compound. Only for compounds, and only when at
  // least one shape is enabled (an empty compound has no usable bounds).
  void rebuildCompound();
};

// Throws std::invalid_argument naming the first bad shape.
BodyShapes buildBodyShapes(const std::vector<ShapeDef>& defs);

// The ShapeDef index of the Bullet shape a contact or ray met (0 when unknown).
inline int shapeIndexOf(const btCollisionShape* shape) {
  const auto* info = shape ? static_cast<const ShapeInfo*>(shape->getUserPointer()) : nullptr;
  return info ? info->index : 0;
}

}  // namespace engine
