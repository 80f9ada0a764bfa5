#pragma once
// Scene-level physics queries and helpers for first-contact calls.
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/math/rect.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/collision.h"
#include "engine/scene/ref.h"

namespace engine {

class Engine;
class Transform;

struct RaycastHit {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the collider's rigid body, if it has one
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Transform* transform = nullptr;  // the collider's transform
};

class Physics {
 public:
  static constexpr uint32_t kAllLayers = ~0u;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest enabled collider on a layer in `layerMask` that the ray meets within
  // maxDistance. Pending body changes are built first; poses are those of the last fixed step.
  static std::optional<RaycastHit> raycast(Engine& engine, const Ray& ray, float maxDistance = kInfinity,
                                           uint32_t layerMask = kAllLayers);
  // Sets whether bodies on the two layers collide (all pairs do by default).
  static void ignoreLayerCollision(Engine& engine, int layerA, int layerB, bool ignore = true);
  static void setGravity(Engine& engine, Vec3 gravity);
  static Vec3 gravity(Engine& engine);
};

// The other side's components of a first-contact call, typed.
inline Collider* colliderOf(const Collision& c) { return dynamic_cast<Collider*>(c.collider.get()); }
inline Rigidbody* rigidbodyOf(const Collision& c) { return dynamic_cast<Rigidbody*>(c.rigidbody.get()); }

}  // namespace engine
