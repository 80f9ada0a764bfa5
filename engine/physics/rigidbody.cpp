/*
 * Keeps a scene object's rigid-body settings and passes them on to its body in the physics world.
 * Property setters store the value first and touch the body only if there is one, so early values
 * wait in the component. Reads fall back to the transform or the pending velocities while no body
 * exists. Pushes go through ensureBody, which may build the body on the spot, and the ForceMode
 * then decides how they become forces, impulses or velocity changes.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "engine/physics/physics_system.h"

namespace engine {

namespace {
// The world only knows continuous detection as on or off, so the three continuous modes all act
// alike.
bool continuous(CollisionDetectionMode m) { return m != CollisionDetectionMode::Discrete; }
}  // namespace

PhysicsSystem* Rigidbody::system() const { return &PhysicsSystem::of(engine()); }

void Rigidbody::onFieldsLoaded() {
  auto refuse = [&](const char* field, const char* rule) {
    throw std::invalid_argument(object().path() + ": Rigidbody field '" + field + "': " + rule);
  };
  // Written as a negated comparison so that NaN, which fails every ordering test, is refused too;
  // isfinite then catches infinity.
  if (!(mass_ > 0) || !std::isfinite(mass_)) refuse("mass", "must be positive");
  if (!(drag_ >= 0) || !std::isfinite(drag_)) refuse("drag", "must be finite and >= 0");
  if (!(angularDrag_ >= 0) || !std::isfinite(angularDrag_)) refuse("angularDrag", "must be finite and >= 0");
}

void Rigidbody::onEnable() {
  if (!link_.gone) system()->addBody(*this);
}
void Rigidbody::onDisable() { system()->removeBody(*this); }
void Rigidbody::onDestroy() {
  // Set before the removal, so that a later onEnable cannot register the component again.
  link_.gone = true;
  system()->removeBody(*this);
}

BodyId Rigidbody::ensureBody() {
  // A dirty body still exists but is out of date, so it is not handed out here while a rebuild is
  // possible.
  if (!link_.body.isNull() && !link_.dirty) return link_.body;
  // An inactive component gets no new body: the result is whatever id it has, possibly null, so
  // callers must test it.
  if (!isActiveAndEnabled()) return link_.body;
  return system()->buildBodyNow(*this);
}

void Rigidbody::setMass(float mass) {
  if (!(mass > 0) || !std::isfinite(mass)) throw std::invalid_argument("Rigidbody mass must be positive");
  mass_ = mass;
  if (!bodyId().isNull()) system()->world().setMass(bodyId(), mass);
}

void Rigidbody::setKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  if (bodyId().isNull()) return;
  PhysicsWorld& w = system()->world();
  // Asks the world for the present kind, because isKinematic_ was already overwritten above.
  if (w.isKinematic(bodyId()) == kinematic) return;
  // A body turning kinematic starts following its transform from where physics left it.
  link_.lastPosition = transform().position();
  link_.lastRotation = transform().rotation();
  w.setKinematic(bodyId(), kinematic);
}

void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  if (!bodyId().isNull()) system()->world().setGravityEnabled(bodyId(), use);
}

void Rigidbody::setDrag(float drag) {
  if (!(drag >= 0)) throw std::invalid_argument("Rigidbody drag must not be negative");
  drag_ = drag;
  applyDamping();
}

void Rigidbody::setAngularDrag(float drag) {
  if (!(drag >= 0)) throw std::invalid_argument("Rigidbody drag must not be negative");
  angularDrag_ = drag;
  applyDamping();
}

void Rigidbody::applyDamping() {
  if (bodyId().isNull()) return;
  // The conversion depends on the step length, so the damping passed on belongs to the
  // fixedDeltaTime read here.
  float dt = time().fixedDeltaTime;
  system()->world().setDamping(bodyId(), dampingFromDrag(drag_, dt), dampingFromDrag(angularDrag_, dt));
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
  collisionDetectionMode_ = mode;
  applyCcd();
}

void Rigidbody::applyCcd() {
  if (!bodyId().isNull()) system()->world().setCcd(bodyId(), continuous(collisionDetectionMode_));
}

Vec3 Rigidbody::velocity() const {
  if (bodyId().isNull()) return link_.pendingVelocity;
  return system()->world().linearVelocity(bodyId());
}

void Rigidbody::setVelocity(Vec3 v) {
  if (bodyId().isNull()) {
    // The request is dropped, not kept for a later switch to dynamic.
    if (isKinematic_) return;
    link_.pendingVelocity = v;
    // One flag covers both pending velocities; the one that was not set keeps its stored value,
    // zero at first.
    link_.hasPendingVelocity = true;
    return;
  }
  system()->world().setLinearVelocity(bodyId(), v);
}

Vec3 Rigidbody::angularVelocity() const {
  if (bodyId().isNull()) return link_.pendingAngularVelocity;
  return system()->world().angularVelocity(bodyId());
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (bodyId().isNull()) {
    if (isKinematic_) return;
    link_.pendingAngularVelocity = w;
    link_.hasPendingVelocity = true;
    return;
  }
  system()->world().setAngularVelocity(bodyId(), w);
}

Vec3 Rigidbody::position() const {
  return bodyId().isNull() ? transform().position() : system()->world().position(bodyId());
}

Quat Rigidbody::rotation() const {
  return bodyId().isNull() ? transform().rotation() : system()->world().rotation(bodyId());
}

Vec3 Rigidbody::worldCenterOfMass() const {
  // Without a body the object's origin stands in for the centre of mass.
  return bodyId().isNull() ? transform().position() : system()->world().centerOfMass(bodyId());
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  BodyId id = ensureBody();
  if (id.isNull()) return;
  PhysicsWorld& w = system()->world();
  // The world takes only mass-dependent pushes, so the modes that ignore mass are multiplied by
  // it. With mass 2, a VelocityChange of 3 becomes an impulse of 6, and 6 / 2 gives back 3 m/s.
  switch (mode) {
    case ForceMode::Force: w.addForce(id, force); break;
    case ForceMode::Acceleration: w.addForce(id, force * mass_); break;
    case ForceMode::Impulse: w.addImpulse(id, force); break;
    case ForceMode::VelocityChange: w.addImpulse(id, force * mass_); break;
  }
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  BodyId id = ensureBody();
  if (id.isNull()) return;
  PhysicsWorld& w = system()->world();
  float dt = time().fixedDeltaTime;
  // A force over one fixed step is the same push as its impulse at once; the world only takes
  // off-centre pushes as impulses.
  switch (mode) {
    case ForceMode::Force: w.addImpulseAtPoint(id, force * dt, worldPoint); break;
    // With mass 2 and a step of 0.02 s, an acceleration of 100 gives an impulse of 4, a change of
    // 2 m/s.
    case ForceMode::Acceleration: w.addImpulseAtPoint(id, force * (mass_ * dt), worldPoint); break;
    case ForceMode::Impulse: w.addImpulseAtPoint(id, force, worldPoint); break;
    case ForceMode::VelocityChange: w.addImpulseAtPoint(id, force * mass_, worldPoint); break;
  }
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
  BodyId id = ensureBody();
  if (id.isNull()) return;
  PhysicsWorld& w = system()->world();
  // Without this, the last two modes would write an angular velocity straight onto a kinematic
  // body.
  if (w.isKinematic(id)) return;
  float dt = time().fixedDeltaTime;
  switch (mode) {
    case ForceMode::Force: w.addTorque(id, torque); break;
    // An angular impulse of 0.5 with a 0.02 s step is a torque of 25, which over that step adds up
    // to 0.5 again.
    case ForceMode::Impulse: w.addTorque(id, torque / dt); break;  // over exactly the next step
    // Changes of angular velocity that ignore the body's inertia.
    case ForceMode::Acceleration: w.setAngularVelocity(id, w.angularVelocity(id) + torque * dt); break;
    case ForceMode::VelocityChange: w.setAngularVelocity(id, w.angularVelocity(id) + torque); break;
  }
}

void Rigidbody::addExplosionForce(float explosionForce, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  BodyId id = ensureBody();
  if (id.isNull()) return;
  float dt = time().fixedDeltaTime;
  float strength = explosionForce;
  // The world expects an impulse at the centre, so every mode is converted to one. A Force of 500
  // with a 0.02 s step becomes 10, of which 5 is left at half the radius.
  switch (mode) {
    case ForceMode::Force: strength *= dt; break;
    case ForceMode::Acceleration: strength *= mass_ * dt; break;
    case ForceMode::Impulse: break;
    case ForceMode::VelocityChange: strength *= mass_; break;
  }
  system()->world().addExplosionForce(id, strength, position, radius, upwardsModifier);
}

void Rigidbody::sleep() {
  // Does not build a body, unlike the pushes: before one exists the call has no effect and is not
  // remembered.
  if (!bodyId().isNull()) system()->world().sleep(bodyId());
}

void Rigidbody::wakeUp() {
  if (!bodyId().isNull()) system()->world().wakeUp(bodyId());
}

// A component without a body counts as awake.
bool Rigidbody::isSleeping() const { return !bodyId().isNull() && system()->world().isSleeping(bodyId()); }

}  // namespace engine
