#pragma once
// Bullet's collision dispatcher with room for the manifolds of a world this size made ahead of
// play. Internal to engine/physics.
#include <btBulletCollisionCommon.h>

namespace engine {

class CollisionDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void reserve(int manifolds) {
    if (manifolds > m_manifoldsPtr.capacity()) m_manifoldsPtr.reserve(manifolds);
  }
};

}  // namespace engine
