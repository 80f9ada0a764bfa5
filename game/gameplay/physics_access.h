#pragma once
// The rigid-body and collider operations the gameplay code uses, with the force modes it means
// (impulses at once, torques as continuous force), in one place; it also keeps the physics
// headers out of the gameplay headers.
#include <optional>
#include <span>
#include <vector>

#include "engine/math/vec3.h"
#include "engine/physics/physics_ids.h"
#include "engine/scene/engine.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace game::phys {

void setKinematic(engine::Rigidbody& b, bool kinematic);
void setMass(engine::Rigidbody& b, float mass);
engine::Vec3 velocity(const engine::Rigidbody& b);
engine::Vec3 angularVelocity(const engine::Rigidbody& b);
void sleep(engine::Rigidbody& b);
// Friction of every collider of the body (the colliders keep their material), and back to theirs.
void setFriction(engine::Rigidbody& b, float friction);
void restoreFriction(engine::Rigidbody& b);
void setVelocity(engine::Rigidbody& b, engine::Vec3 v);
void setAngularVelocity(engine::Rigidbody& b, engine::Vec3 w);
bool isSleeping(const engine::Rigidbody& b);
engine::BodyId bodyIdOf(engine::Rigidbody& b);  // built now if it is not yet
engine::Vec3 gravity(engine::Engine& e);
// Whether the bodies rest on something else (PhysicsWorld::restsOnSomethingElse).
bool restsOnSomethingElse(engine::Engine& e, std::span<const engine::BodyId> group);
void stop(engine::Rigidbody& b);  // linear and angular velocity to zero
void setContinuousCollision(engine::Rigidbody& b);
void addImpulse(engine::Rigidbody& b, engine::Vec3 impulse);
// Continuous-force torque, applied over the next fixed step.
void addTorque(engine::Rigidbody& b, engine::Vec3 torque);
void addExplosionImpulse(engine::Rigidbody& b, float strength, engine::Vec3 centre, float radius,
                         float upwardsModifier);

// The first collider on the object, if any.
engine::Collider* colliderOn(const engine::SceneObject& o);
void setColliderEnabled(engine::Collider& c, bool enabled);
// Friction 0, bounciness 0 on every collider of the hierarchy (inactive parts included).
void makeFrictionless(engine::SceneObject& root);

engine::Rigidbody* bodyOn(const engine::SceneObject& o);
engine::SceneObject& objectOf(engine::Rigidbody& b);
// Rigid bodies on active objects of the hierarchy: the root's own first, then depth-first.
std::vector<engine::Rigidbody*> bodiesIn(const engine::SceneObject& root);
engine::Ref<engine::Rigidbody> refTo(engine::Rigidbody* b);

struct PunchHit {
  engine::SceneObject* object = nullptr;  // the hit collider's object
  engine::Vec3 point;
};
std::optional<PunchHit> raycast(engine::Engine& e, engine::Vec3 origin, engine::Vec3 direction, float maxDistance,
                                int layerMask);

}  // namespace game::phys
