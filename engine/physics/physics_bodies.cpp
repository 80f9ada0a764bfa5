// Body creation, destruction and the operations on one body.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/ccd_tuning.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_world_impl.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/engine_assert.h"

namespace engine {

namespace {

// Overloads for the two halves of a pose, shared by validate, setPose and setKinematicTarget. One
// NaN handed to Bullet would spread through the solver to the bodies it touches.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Runs before createBody changes any state, so a refused definition leaves the world as it was.
void validate(const BodyDef& def) {
  if (!CollisionLayers::isValid(def.layer)) throw std::invalid_argument("physics body layer must be 0..31");
  // Written as a negated >= because NaN makes that comparison false and so is refused too;
  // isfinite then catches infinity. Zero passes, as static bodies use it.
  if (!(def.mass >= 0) || !std::isfinite(def.mass)) throw std::invalid_argument("physics body mass must not be negative");
  // A quaternion of almost no length has no direction left to turn into a rotation, so it is
  // refused along with non-finite values.
  if (!finite(def.position) || !finite(def.rotation) || def.rotation.norm() < 1e-6f)
    throw std::invalid_argument("physics body pose is not a finite position and rotation");
  if (!std::isfinite(def.linearDamping) || !std::isfinite(def.angularDamping))
    throw std::invalid_argument("physics body damping is not finite");
}

// CCD sweeps a sphere inside the body when it moves far enough in a step to pass through a wall.
void applyCcd(BodyRecord& r) {
  // Both values scale with innerRadius, so a thin body starts sweeping after a shorter move than a
  // thick one. The threshold works from the thickness, twice the radius: an innerRadius of 0.1
  // gives 0.2 times motionPerThickness.
  if (r.ccd && r.isDynamic()) {
    r.rb->setCcdMotionThreshold(kCcdTuning.motionPerThickness * 2 * r.shapes.innerRadius);
    r.rb->setCcdSweptSphereRadius(kCcdTuning.sweptRadiusPerRadius * r.shapes.innerRadius);
  } else {
    // Bullet takes a zero motion threshold as CCD off. setKinematic relies on this branch to clear
    // the values of a body that has stopped being dynamic.
    r.rb->setCcdMotionThreshold(0);
    r.rb->setCcdSweptSphereRadius(0);
  }
}

btVector3 dynamicInertia(const BodyRecord& r) { return r.shapes.inertiaPerKg * r.mass; }

// Kinematic bodies move awake: Bullet reads the targets only of awake ones, and an awake one
// wakes what it touches. DISABLE_DEACTIVATION keeps Bullet's own clock from sending it to sleep
// on the way.
void wakeKinematic(BodyRecord& r) {
  if (r.rb->getActivationState() != DISABLE_DEACTIVATION) r.rb->forceActivationState(DISABLE_DEACTIVATION);
}

}  // namespace

BodyId PhysicsWorld::createBody(const BodyDef& def) {
  validate(def);
  BodyShapes shapes = buildBodyShapes(def.shapes);
  Impl& w = *impl_;

  uint32_t index1;
  if (!w.freeBodies.empty()) {
    index1 = w.freeBodies.back();
    w.freeBodies.pop_back();
  } else {
    w.bodies.emplace_back();
    index1 = static_cast<uint32_t>(w.bodies.size());
  }
  Slot<BodyRecord>& slot = w.bodies[index1 - 1];
  auto r = std::make_unique<BodyRecord>();
  r->id = {index1, slot.generation};
  r->shapes = std::move(shapes);
  r->mass = def.mass;
  r->isStatic = !def.kinematic && def.mass == 0;
  r->kinematic = def.kinematic;
  r->collisionEnabled = def.collisionEnabled;
  r->ccd = def.ccd;
  r->useGravity = def.useGravity;
  r->layer = def.layer;
  r->userData = def.userData;
  r->name = def.name;

  btTransform com = toBt(def.position, def.rotation) * r->shapes.localCom;
  r->motion = std::make_unique<BodyMotionState>(com, &w.moved, r->id);
  // Kinematic bodies get no mass in Bullet: the solver must not move them.
  float bulletMass = r->isDynamic() ? def.mass : 0.0f;
  btRigidBody::btRigidBodyConstructionInfo info(bulletMass, r->motion.get(), r->shapes.root(),
                                                bulletMass > 0 ? dynamicInertia(*r) : btVector3(0, 0, 0));
  info.m_linearDamping = def.linearDamping;
  info.m_angularDamping = def.angularDamping;
  info.m_linearSleepingThreshold = def.linearSleepThreshold;
  info.m_angularSleepingThreshold = def.angularSleepThreshold;
  info.m_friction = r->shapes.infos[0].friction;
  info.m_restitution = r->shapes.infos[0].restitution;
  r->rb = std::make_unique<btRigidBody>(info);
  r->rb->setUserPointer(r.get());
  int flags = r->rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (r->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r->rb->setCollisionFlags(flags);
  if (r->kinematic) wakeKinematic(*r);
  applyCcd(*r);
  if (!r->useGravity) {
    r->rb->setFlags(r->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r->rb->setGravity(btVector3(0, 0, 0));
  }

  slot.record = std::move(r);
  ++w.liveBodies;
  w.reserveForSize();
  w.addToWorld(*slot.record);
  return slot.record->id;
}

bool PhysicsWorld::destroyBody(BodyId id) {
  Impl& w = *impl_;
  BodyRecord* r = w.find(id);
  if (!r) return false;
  while (!r->joints.empty()) {
    JointRecord* j = w.find(r->joints.back());
    if (j) {
      w.destroyJointRecord(*j);
    } else {
      r->joints.pop_back();
    }
  }
  w.world->removeRigidBody(r->rb.get());
  w.contacts.forgetBody(id.index1);
  Slot<BodyRecord>& slot = w.bodies[id.index1 - 1];
  slot.lastName = std::move(r->name);
  slot.record.reset();
  if (++slot.generation == 0) slot.generation = 1;
  w.freeBodies.push_back(id.index1);
  ENGINE_ASSERT(w.liveBodies > 0, "the live body count matches the bodies made and destroyed");
  --w.liveBodies;
  return true;
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->find(id) != nullptr; }
int PhysicsWorld::bodyCount() const { return impl_->liveBodies; }

Pose PhysicsWorld::pose(BodyId id) const {
  // An id that does not resolve gives null here. The getters then return a default value and the
  // setters do nothing.
  const BodyRecord* r = impl_->expect(id);
  if (!r) return {};
  btTransform t = r->bodyTransform();
  return {fromBt(t.getOrigin()), fromBt(t.getRotation())};
}

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  if (!finite(position) || !finite(rotation)) throw std::invalid_argument("physics pose is not finite");
  btTransform com = toBt(position, rotation) * r->shapes.localCom;
  r->rb->setCenterOfMassTransform(com);
  // A teleport: nothing to interpolate from, and kinematic bodies derive no velocity from it.
  r->rb->setInterpolationWorldTransform(com);
  r->motion->transform = com;
  impl_->world->updateSingleAabb(r->rb.get());
  if (r->isDynamic()) r->rb->activate(true);
  if (r->kinematic) wakeKinematic(*r);
}

void PhysicsWorld::setKinematicTarget(BodyId id, Vec3 position, Quat rotation) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  if (!r->kinematic) {
    setPose(id, position, rotation);
    return;
  }
  if (!finite(position) || !finite(rotation)) throw std::invalid_argument("physics pose is not finite");
  btTransform target = toBt(position, rotation) * r->shapes.localCom;
  btRigidBody& rb = *r->rb;
  if (!(target == r->motion->transform)) {
    r->motion->transform = target;
    wakeKinematic(*r);
  } else if (rb.getActivationState() == DISABLE_DEACTIVATION && rb.getWorldTransform() == target) {
    // There already and staying: it sleeps, still. Awake, Bullet would wake every body that
    // touches it in every step, and a pile resting on a box that never moves never sleeps.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(ISLAND_SLEEPING);
  }
}

Vec3 PhysicsWorld::centerOfMass(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r ? fromBt(r->rb->getCenterOfMassPosition()) : Vec3{};
}

Vec3 PhysicsWorld::linearVelocity(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r ? fromBt(r->rb->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setLinearVelocity(BodyId id, Vec3 v) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;  // kinematic velocity comes from their targets
  r->rb->setLinearVelocity(toBt(v));
  // Bullet does not move sleeping bodies, so the new velocity would show no effect without this.
  r->rb->activate();
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r ? fromBt(r->rb->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;
  r->rb->setAngularVelocity(toBt(w));
  r->rb->activate();
}

Vec3 PhysicsWorld::pointVelocity(BodyId id, Vec3 worldPoint) const {
  const BodyRecord* r = impl_->expect(id);
  if (!r) return {};
  // Despite its name, the Bullet call wants the offset from the centre of mass in world axes, so a
  // subtraction is enough. With an angular velocity of (0, 0, 2), a point 1 m along x adds (0, 2,
  // 0) to the linear velocity.
  return fromBt(r->rb->getVelocityInLocalPoint(toBt(worldPoint) - r->rb->getCenterOfMassPosition()));
}

void PhysicsWorld::addForce(BodyId id, Vec3 force) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;
  // Forces add up on the record, and the flag keeps the body on the pending list once: two calls
  // with (1, 0, 0) leave one entry and a sum of (2, 0, 0).
  if (!r->hasPendingForce) {
    r->hasPendingForce = true;
    impl_->pendingForces.push_back(id.index1);
  }
  r->pendingForce += toBt(force);
  r->rb->activate();
}

void PhysicsWorld::addTorque(BodyId id, Vec3 torque) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;
  // Shares the flag and the list with addForce, so a body given both a force and a torque is still
  // listed once.
  if (!r->hasPendingForce) {
    r->hasPendingForce = true;
    impl_->pendingForces.push_back(id.index1);
  }
  r->pendingTorque += toBt(torque);
  r->rb->activate();
}

void PhysicsWorld::addImpulse(BodyId id, Vec3 impulse) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;
  r->rb->activate();  // impulses alone do not wake a sleeping body
  r->rb->applyCentralImpulse(toBt(impulse));
}

void PhysicsWorld::addImpulseAtPoint(BodyId id, Vec3 impulse, Vec3 worldPoint) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;
  r->rb->activate();
  // The offset from the centre of mass is in world axes. An impulse whose line passes through the
  // centre adds no spin.
  r->rb->applyImpulse(toBt(impulse), toBt(worldPoint) - r->rb->getCenterOfMassPosition());
}

// Pushes through the centre of mass, so it adds no spin, and weakens linearly with distance:
// strength 10 and radius 4 at 1 m give a falloff of 0.75 and an impulse of 7.5. At the radius and
// beyond nothing happens. A radius of 0 or less means full strength at any distance.
void PhysicsWorld::addExplosionForce(BodyId id, float strength, Vec3 centre, float radius, float upwardsModifier) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;
  Vec3 com = fromBt(r->rb->getCenterOfMassPosition());
  float falloff = 1.0f;
  if (radius > 0) {
    float d = distance(com, centre);
    if (d >= radius) return;
    falloff = 1.0f - d / radius;
  }
  // The modifier lowers the blast's source for the direction only; the falloff above uses the real
  // centre. A body 2 m to the side at the same height, with a modifier of 2, is thrown 45 degrees
  // upwards.
  Vec3 dir = (com - (centre - Vec3::up() * upwardsModifier)).normalized();
  if (dir.sqrMagnitude() == 0) dir = Vec3::up();  // a blast at the centre itself throws upwards
  addImpulse(id, dir * (strength * falloff));
}

bool PhysicsWorld::isStatic(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r && r->isStatic;
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r && r->kinematic;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  Impl& w = *impl_;
  BodyRecord* r = w.expect(id);
  if (!r) return;
  if (r->isStatic) throw std::logic_error("a static physics body cannot turn kinematic or dynamic");
  if (r->kinematic == kinematic) return;
  if (!kinematic && !(r->mass > 0)) throw std::invalid_argument("a physics body needs a positive mass to turn dynamic");

  // Bullet fixes a body's kind when it enters the world, so switch it while it is out.
  btRigidBody& rb = *r->rb;
  w.world->removeRigidBody(&rb);
  if (kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    // Hold still where it is until the owner sets a target.
    r->motion->transform = rb.getWorldTransform();
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    wakeKinematic(*r);
  } else {
    rb.setMassProps(r->mass, dynamicInertia(*r));
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // DISABLE_DEACTIVATION sticks through activate(); only forcing clears it.
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
  rb.updateInertiaTensor();
  r->kinematic = kinematic;
  applyCcd(*r);
  w.addToWorld(*r);  // also hands a dynamic body the world's gravity for its mass
}

float PhysicsWorld::mass(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r ? r->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  if (r->isStatic) throw std::logic_error("a static physics body has no mass to set");
  if (!(mass > 0) || !std::isfinite(mass)) throw std::invalid_argument("physics body mass must be positive");
  // Kept for kinematic bodies too, for their switch to dynamic; until then Bullet goes on seeing
  // mass 0.
  r->mass = mass;
  if (!r->isDynamic()) return;
  r->rb->setMassProps(mass, dynamicInertia(*r));
  r->rb->updateInertiaTensor();
  // Bullet keeps gravity as a force for the old mass
  r->rb->setGravity(r->useGravity ? toBt(impl_->gravity) : btVector3(0, 0, 0));
  r->rb->activate();
}

void PhysicsWorld::setDamping(BodyId id, float linear, float angular) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  // Bullet clamps both fractions to 0..1.
  r->rb->setDamping(linear, angular);
}

void PhysicsWorld::setFriction(BodyId id, float friction) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  if (!(friction >= 0) || !std::isfinite(friction)) throw std::invalid_argument("physics friction must not be negative");
  float f = std::min(friction, kMostFriction);
  for (ShapeInfo& info : r->shapes.infos) info.friction = f;
  r->rb->setFriction(f);
}

void PhysicsWorld::restoreFriction(BodyId id) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  for (std::size_t i = 0; i < r->shapes.infos.size(); ++i)
    r->shapes.infos[i].friction = shapeFriction(r->shapes.defs[i].material);
  r->rb->setFriction(r->shapes.infos[0].friction);
}

// Clears the velocities so that the body does not resume its old motion on waking. Kinematic
// bodies are passed over because they must stay awake.
void PhysicsWorld::sleep(BodyId id) {
  BodyRecord* r = impl_->expect(id);
  if (!r || !r->isDynamic()) return;
  r->rb->setLinearVelocity(btVector3(0, 0, 0));
  r->rb->setAngularVelocity(btVector3(0, 0, 0));
  r->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::wakeUp(BodyId id) {
  BodyRecord* r = impl_->expect(id);
  if (r && r->isDynamic()) r->rb->activate(true);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r && r->isDynamic() && r->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::setGravityEnabled(BodyId id, bool enabled) {
  BodyRecord* r = impl_->expect(id);
  if (!r || r->useGravity == enabled) return;
  r->useGravity = enabled;
  // The flag keeps Bullet's add from handing the body the world's gravity again.
  int flags = r->rb->getFlags();
  r->rb->setFlags(enabled ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
  // The flag only matters when a body enters the world; one already inside needs its gravity
  // changed directly.
  if (!r->isStatic) r->rb->setGravity(enabled ? toBt(impl_->gravity) : btVector3(0, 0, 0));
  if (r->isDynamic()) r->rb->activate(true);
}

bool PhysicsWorld::gravityEnabled(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r && r->useGravity;
}

void PhysicsWorld::setCcd(BodyId id, bool enabled) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  // Remembered for bodies of any kind, so a kinematic body gets its CCD when setKinematic turns it
  // dynamic.
  r->ccd = enabled;
  applyCcd(*r);
}

bool PhysicsWorld::ccd(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r && r->ccd;
}

int PhysicsWorld::layer(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r ? r->layer : 0;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  BodyRecord* r = impl_->expect(id);
  if (!r) return;
  if (!CollisionLayers::isValid(layer)) throw std::invalid_argument("physics body layer must be 0..31");
  if (r->layer == layer) return;
  r->layer = layer;
  // Bullet takes the collision group and mask when a body enters the world, so a new layer needs a
  // fresh entry. Layer 3, for example, is group 8.
  impl_->readd(*r);
}

uint64_t PhysicsWorld::userData(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r ? r->userData : 0;
}

void PhysicsWorld::setUserData(BodyId id, uint64_t data) {
  BodyRecord* r = impl_->expect(id);
  if (r) r->userData = data;
}

void PhysicsWorld::setCollisionEnabled(BodyId id, bool enabled) {
  BodyRecord* r = impl_->expect(id);
  if (!r || r->collisionEnabled == enabled) return;
  r->collisionEnabled = enabled;
  impl_->readd(*r);
  // A sleeping body would otherwise stay in place even when nothing holds it up any longer.
  if (r->isDynamic()) r->rb->activate(true);
}

bool PhysicsWorld::collisionEnabled(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  return r && r->collisionEnabled;
}

int PhysicsWorld::shapeCount(BodyId id) const {
  const BodyRecord* r = impl_->expect(id);
  // Disabled shapes count too, so this is the upper bound for the indices of setShapeEnabled.
  return r ? static_cast<int>(r->shapes.defs.size()) : 0;
}

void PhysicsWorld::setShapeEnabled(BodyId id, int shapeIndex, bool enabled) {
  Impl& w = *impl_;
  BodyRecord* r = w.expect(id);
  if (!r) return;
  if (shapeIndex < 0 || shapeIndex >= static_cast<int>(r->shapes.defs.size()))
    throw std::out_of_range("physics shape index out of range");
  if (r->shapes.defs[shapeIndex].enabled == enabled) return;
  // Leaving the world drops the pairs and contacts that Bullet cached for the old set of shapes.
  w.world->removeRigidBody(r->rb.get());
  r->shapes.defs[shapeIndex].enabled = enabled;
  // Skipped for a body without a compound, and when the last enabled shape is switched off, which
  // would leave the compound empty.
  if (r->shapes.compound && r->shapes.anyEnabled()) r->shapes.rebuildCompound();
  w.addToWorld(*r);
  if (r->isDynamic()) r->rb->activate(true);
}

bool PhysicsWorld::shapeEnabled(BodyId id, int shapeIndex) const {
  const BodyRecord* r = impl_->expect(id);
  if (!r) return false;
  if (shapeIndex < 0 || shapeIndex >= static_cast<int>(r->shapes.defs.size()))
    throw std::out_of_range("physics shape index out of range");
  return r->shapes.defs[shapeIndex].enabled;
}

}  // namespace engine
