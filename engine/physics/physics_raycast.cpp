// Ray casts against the world.
#include <cmath>

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/internal/physics_world_impl.h"

namespace engine {

namespace {

constexpr float kMaxRayLength = 10000.0f;  // keeps the hit fraction precise in single precision

// The nearest hit on a layer in the mask, and which of the body's shapes it was.
struct NearestHit final : btCollisionWorld::ClosestRayResultCallback {
  NearestHit(const btVector3& from, const btVector3& to, uint32_t layerMask) : ClosestRayResultCallback(from, to) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = static_cast<int>(layerMask);
  }

  // Only the body's layer counts: the collision matrix is for bodies, not for rays. Bodies with
  // collision off have group 0 and are never hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
    btScalar f = ClosestRayResultCallback::addSingleResult(hit, normalInWorldSpace);
    // Bullet reports only closer hits, so the last one seen is the nearest. Compound children
    // come with their slot in the compound as the "triangle index".
    const btCollisionShape* shape = hit.m_collisionObject->getCollisionShape();
    if (shape->isCompound() && hit.m_localShapeInfo) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      int child = hit.m_localShapeInfo->m_triangleIndex;
      shapeIndex = child >= 0 && child < compound->getNumChildShapes() ? shapeIndexOf(compound->getChildShape(child)) : 0;
    } else {
      shapeIndex = shapeIndexOf(shape);
    }
    return f;
  }

  int shapeIndex = 0;
};

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) const {
  Vec3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || layerMask == 0) return std::nullopt;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;
  float length = maxDistance < kMaxRayLength ? maxDistance : kMaxRayLength;
  btVector3 from = toBt(origin);
  btVector3 to = toBt(origin + dir * length);
  NearestHit cb(from, to, layerMask);
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const auto* r = static_cast<const BodyRecord*>(cb.m_collisionObject->getUserPointer());
  if (!r) return std::nullopt;
  return RayHit{.body = r->id,
                .shapeIndex = cb.shapeIndex,
                .point = fromBt(cb.m_hitPointWorld),
                .normal = fromBt(cb.m_hitNormalWorld.safeNormalize()),
                .distance = cb.m_closestHitFraction * length};
}

}  // namespace engine
