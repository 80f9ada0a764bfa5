#include "game/gameplay/physics_access.h"

#include <memory>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"

namespace game::phys {

using engine::Rigidbody;
using engine::Vec3;

void setKinematic(Rigidbody& b, bool kinematic) { b.setKinematic(kinematic); }
void setMass(Rigidbody& b, float m) { b.setMass(m); }
Vec3 velocity(const Rigidbody& b) { return b.velocity(); }
Vec3 angularVelocity(const Rigidbody& b) { return b.angularVelocity(); }
void sleep(Rigidbody& b) { b.sleep(); }
void setFriction(Rigidbody& b, float friction) {
  engine::BodyId id = b.ensureBody();
  if (!id.isNull()) engine::PhysicsSystem::of(b.engine()).world().setFriction(id, friction);
}
void restoreFriction(Rigidbody& b) {
  if (!b.bodyId().isNull()) engine::PhysicsSystem::of(b.engine()).world().restoreFriction(b.bodyId());
}
void setVelocity(Rigidbody& b, Vec3 v) { b.setVelocity(v); }
void setAngularVelocity(Rigidbody& b, Vec3 w) { b.setAngularVelocity(w); }
bool isSleeping(const Rigidbody& b) { return b.isSleeping(); }
engine::BodyId bodyIdOf(Rigidbody& b) { return b.ensureBody(); }
Vec3 gravity(engine::Engine& e) { return engine::Physics::gravity(e); }
bool restsOnSomethingElse(engine::Engine& e, std::span<const engine::BodyId> group) {
  return engine::PhysicsSystem::of(e).world().restsOnSomethingElse(group);
}
void stop(Rigidbody& b) {
  b.setVelocity(Vec3::zero());
  b.setAngularVelocity(Vec3::zero());
}
void setContinuousCollision(Rigidbody& b) { b.setCollisionDetectionMode(engine::CollisionDetectionMode::Continuous); }
void addImpulse(Rigidbody& b, Vec3 impulse) { b.addForce(impulse, engine::ForceMode::Impulse); }
void addTorque(Rigidbody& b, Vec3 torque) { b.addTorque(torque, engine::ForceMode::Force); }
void addExplosionImpulse(Rigidbody& b, float strength, Vec3 centre, float radius, float upwardsModifier) {
  b.addExplosionForce(strength, centre, radius, upwardsModifier, engine::ForceMode::Impulse);
}

engine::Collider* colliderOn(const engine::SceneObject& o) { return o.getComponent<engine::Collider>(); }
void setColliderEnabled(engine::Collider& c, bool enabled) { c.setEnabled(enabled); }

void makeFrictionless(engine::SceneObject& root) {
  // One material for the whole role, as the rig shares it.
  auto m = std::make_shared<engine::PhysicsMaterialAsset>();
  m->staticFriction = 0;
  m->dynamicFriction = 0;
  m->bounciness = 0;
  // Passing true takes in colliders on inactive children, so parts switched on later are
  // frictionless too.
  for (engine::Collider* c : root.getComponentsInChildren<engine::Collider>(true)) c->setMaterial(m);
}

Rigidbody* bodyOn(const engine::SceneObject& o) { return o.getComponent<Rigidbody>(); }
engine::SceneObject& objectOf(Rigidbody& b) { return b.object(); }

std::vector<Rigidbody*> bodiesIn(const engine::SceneObject& root) { return root.getComponentsInChildren<Rigidbody>(); }
engine::Ref<Rigidbody> refTo(Rigidbody* b) { return engine::Ref<Rigidbody>(b); }

std::optional<PunchHit> raycast(engine::Engine& e, Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
  // The cast keeps the bit pattern of the signed mask: -1 becomes 0xFFFFFFFF, with all 32 layer
  // bits set.
  auto hit = engine::Physics::raycast(e, engine::Ray{origin, direction}, maxDistance, static_cast<uint32_t>(layerMask));
  // A hit without a collider counts as a miss, so the object pointer in a returned PunchHit is not
  // null.
  if (!hit || !hit->collider) return std::nullopt;
  return PunchHit{&hit->collider->object(), hit->point};
}

}  // namespace game::phys
