#include "game/gameplay/wooden_box.h"

#include "game/audio/audio_manager.h"
#include "game/gameplay/physics_access.h"

namespace game {

using engine::Vec3;

void WoodenBox::start() { CollectChildRigidbodies(); }

void WoodenBox::CollectChildRigidbodies() {
  // Cleared so that collecting again does not list a piece twice, which would give it two impulses
  // in one break.
  childRigidbodies.clear();
  for (engine::Rigidbody* body : phys::bodiesIn(object())) {
    engine::SceneObject& owner = phys::objectOf(*body);
    // A body on the box itself stays out of the list and keeps its motion settings, yet it still
    // gets the tag below.
    if (&owner != &object()) {
      childRigidbodies.push_back(phys::refTo(body));
      phys::setKinematic(*body, true);
    }
    owner.setTag("ItemFragment");
  }
}

void WoodenBox::onDisable() {
  // A box that leaves the stage is gone for good, broken or not.
  engine().destroy(&object());
}

void WoodenBox::DisableOwnCollider() {
  if (engine::Collider* c = phys::colliderOn(object())) phys::setColliderEnabled(*c, false);
}

void WoodenBox::Break() {
  if (isBroken) return;
  isBroken = true;
  PlayEffect(AudioName::BOX_BREAK);
  startRoutine(BreakCoroutine());
}

engine::Routine WoodenBox::BreakCoroutine() {
  DisableOwnCollider();
  engine::Random& random = engine().random();
  for (const auto& piece : childRigidbodies) {
    if (!piece) continue;
    phys::setKinematic(*piece, false);
    float x = random.range(-1, 1) * explosionForce;
    float y = random.range(0.5f, 1.5f) * explosionForce;
    float z = random.range(-1, 1) * explosionForce;
    phys::addImpulse(*piece, {x, y, z});
    float tx = random.range(-100, 100);
    float ty = random.range(-100, 100);
    float tz = random.range(-100, 100);
    phys::addTorque(*piece, {tx, ty, tz});
  }
  co_await engine::NextFrame{};
}

void WoodenBox::BreakWithForce(Vec3 explosionPosition, float force, float radius) {
  if (isBroken) return;
  isBroken = true;
  startRoutine(BreakWithForceCoroutine(explosionPosition, force, radius));
}

engine::Routine WoodenBox::BreakWithForceCoroutine(Vec3 explosionPosition, float force, float radius) {
  DisableOwnCollider();
  for (const auto& piece : childRigidbodies) {
    if (!piece) continue;
    phys::setKinematic(*piece, false);
    phys::addExplosionImpulse(*piece, force, explosionPosition, radius, 1);
  }
  co_await engine::WaitSeconds{destroyDelay};
  // The pieces are destroyed one by one, so one that has been moved out from under the box goes
  // too.
  for (const auto& piece : childRigidbodies)
    if (piece) engine().destroy(&phys::objectOf(*piece));
  engine().destroy(&object());
}

void WoodenBox::SimpleBreak() {
  if (isBroken) return;
  isBroken = true;
  Vec3 centre = transform().position() + explosionOffset;
  DisableOwnCollider();
  for (const auto& piece : childRigidbodies) {
    if (!piece) continue;
    phys::setKinematic(*piece, false);
    phys::addExplosionImpulse(*piece, explosionForce, centre, explosionRadius, 1);
  }
  startRoutine(DestroyLater());
}

engine::Routine WoodenBox::DestroyLater() {
  co_await engine::WaitSeconds{destroyDelay};
  engine().destroy(&object());
}

}  // namespace game
