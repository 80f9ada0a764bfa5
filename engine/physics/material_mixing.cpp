#include "engine/physics/internal/material_mixing.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/internal/body_shapes.h"

namespace engine {

namespace {

// The wrappers are the leaf shapes that touched (compound children included), so their user
// pointers lead straight to the shape's surface.
bool mixMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                  int) {
  // The cast is unchecked, so a leaf shape's user pointer must be null or point to a ShapeInfo.
  const auto* s0 = static_cast<const ShapeInfo*>(w0->getCollisionShape()->getUserPointer());
  const auto* s1 = static_cast<const ShapeInfo*>(w1->getCollisionShape()->getUserPointer());
  // Each side falls back to its collision object's value on its own.
  float f0 = s0 ? s0->friction : w0->getCollisionObject()->getFriction();
  float f1 = s1 ? s1->friction : w1->getCollisionObject()->getFriction();
  float r0 = s0 ? s0->restitution : w0->getCollisionObject()->getRestitution();
  float r1 = s1 ? s1->restitution : w1->getCollisionObject()->getRestitution();
  // Frictions of 0.2 and 0.8 give 0.5, where a product would give 0.16.
  cp.m_combinedFriction = 0.5f * (f0 + f1);
  cp.m_combinedRestitution = 0.5f * (r0 + r1);
  cp.m_index0 = s0 ? s0->index : 0;
  cp.m_index1 = s1 ? s1->index : 0;
  return true;
}

}  // namespace

void installMaterialMixing() { gContactAddedCallback = &mixMaterials; }

}  // namespace engine
