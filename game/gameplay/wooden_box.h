#pragma once
// A breakable box: its child pieces are held in place until it breaks, then thrown apart.
#include <vector>

#include "engine/scene/engine.h"

namespace engine {
class Rigidbody;
}

namespace game {

class WoodenBox : public engine::Component {
 public:
  float explosionForce = 10;
  float explosionRadius = 3;
  engine::Vec3 explosionOffset;
  float destroyDelay = 3;

  void start() override;
  void onDisable() override;

  // The punch's break: sound, random impulses and spins; the pieces stay.
  void Break();
  // An explosion at a point, then pieces and box are removed after destroyDelay; silent.
  void BreakWithForce(engine::Vec3 explosionPosition, float force, float radius);
  // An explosion at the box (plus explosionOffset), then the box is removed after destroyDelay.
  void SimpleBreak();

  bool broken() const { return isBroken; }
  const std::vector<engine::Ref<engine::Rigidbody>>& pieces() const { return childRigidbodies; }

  template <typename V>
  void fields(V& v) {
    v("explosionForce", explosionForce);
    v("explosionRadius", explosionRadius);
    v("explosionOffset", explosionOffset);
    v("destroyDelay", destroyDelay);
  }

 private:
  void CollectChildRigidbodies();
  void DisableOwnCollider();
  engine::Routine BreakCoroutine();
  engine::Routine BreakWithForceCoroutine(engine::Vec3 explosionPosition, float force, float radius);
  engine::Routine DestroyLater();

  bool isBroken = false;
  std::vector<engine::Ref<engine::Rigidbody>> childRigidbodies;
};

}  // namespace game
