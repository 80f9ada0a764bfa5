// Joints between two bodies.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/cone_twist_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/internal/physics_world_impl.h"

namespace engine {

namespace {

struct JointBodies {
  BodyRecord* a;
  BodyRecord* b;
};

// Turns both ids into records or throws. The create calls run it first, so a bad id is refused
// before a constraint is built.
JointBodies jointBodies(const PhysicsWorld::Impl& w, BodyId a, BodyId b) {
  BodyRecord* ra = w.find(a);
  BodyRecord* rb = w.find(b);
  if (!ra || !rb) throw std::invalid_argument("a physics joint needs two live bodies");
  if (ra == rb) throw std::invalid_argument("a physics joint needs two different bodies");
  return {ra, rb};
}

// Joint frames are given in the body's own frame; Bullet wants them in its centre-of-mass frame.
btTransform comFrame(const BodyRecord& r, const JointFrame& f) {
  // The inverse takes the centre's offset out of the pivot: (0, 1, 0) in an unrotated body whose
  // centre lies at (0, 0.25, 0) becomes (0, 0.75, 0).
  return r.shapes.localCom.inverse() * toBt(f.position, f.rotation);
}

// Takes ownership of the constraint, gives it a slot numbered as in createBody and enters it into
// the world. The id goes on both bodies' lists, which is how destroyBody finds the joints that it
// must remove first.
JointId addJoint(PhysicsWorld::Impl& w, std::unique_ptr<btTypedConstraint> c, JointBodies bodies, bool noCollision) {
  uint32_t index1;
  if (!w.freeJoints.empty()) {
    index1 = w.freeJoints.back();
    w.freeJoints.pop_back();
  } else {
    w.joints.emplace_back();
    index1 = static_cast<uint32_t>(w.joints.size());
  }
  Slot<JointRecord>& slot = w.joints[index1 - 1];
  slot.record = std::make_unique<JointRecord>();
  JointRecord& j = *slot.record;
  j.id = {index1, slot.generation};
  j.a = bodies.a->id;
  j.b = bodies.b->id;
  j.noCollision = noCollision;
  j.constraint = std::move(c);
  w.world->addConstraint(j.constraint.get(), noCollision);
  if (noCollision) {
    // A pair made before the joint would keep its contacts; drop it (the pair filter keeps it
    // from coming back while the joint lives).
    btBroadphaseProxy* pa = bodies.a->rb->getBroadphaseHandle();
    btBroadphaseProxy* pb = bodies.b->rb->getBroadphaseHandle();
    // A body has a handle only while it is in the broadphase; without one there is no pair to
    // drop.
    if (pa && pb) w.world->getPairCache()->removeOverlappingPair(pa, pb, w.dispatcher.get());
  }
  bodies.a->joints.push_back(j.id);
  bodies.b->joints.push_back(j.id);
  // Sleeping bodies would not respond to the new joint until something else woke them.
  bodies.a->rb->activate();
  bodies.b->rb->activate();
  ++w.liveJoints;
  w.reserveForSize();
  return j.id;
}

// Refuses NaN, infinity and negative angles; zero is a valid limit.
void checkLimit(float degrees, const char* what) {
  if (!std::isfinite(degrees) || degrees < 0) throw std::invalid_argument(what);
}

}  // namespace

// Undoes addJoint for a live record. destroyJoint and destroyBody both end up here, so the
// constraint, both bodies' lists and the slot are cleaned up in the same order.
void PhysicsWorld::Impl::destroyJointRecord(JointRecord& j) {
  // Copied because j is freed by the reset below, while its index is still needed for the free
  // list.
  JointId id = j.id;
  bool noCollision = j.noCollision;
  // The world holds a plain pointer to the constraint, so it has to let go before the record frees
  // it.
  world->removeConstraint(j.constraint.get());
  for (BodyId bodyId : {j.a, j.b}) {
    BodyRecord* r = find(bodyId);
    if (!r) continue;
    std::erase(r->joints, id);
    if (r->isDynamic()) r->rb->activate();
  }
  // Pairs are only found when bodies move or enter the world: re-enter one body so the two can
  // touch again now that the joint no longer keeps them apart.
  if (noCollision) {
    if (BodyRecord* r = find(j.a)) readd(*r);
  }
  Slot<JointRecord>& slot = joints[id.index1 - 1];
  slot.record.reset();
  // Old ids turn stale here, and 0 is skipped on wrap-around as for bodies.
  if (++slot.generation == 0) slot.generation = 1;
  freeJoints.push_back(id.index1);
  --liveJoints;
}

JointId PhysicsWorld::createConeTwistJoint(const ConeTwistJointDef& def) {
  JointBodies bodies = jointBodies(*impl_, def.bodyA, def.bodyB);
  checkLimit(def.swing1Degrees, "cone-twist swing1 limit must be a finite angle >= 0");
  checkLimit(def.swing2Degrees, "cone-twist swing2 limit must be a finite angle >= 0");
  checkLimit(def.twistDegrees, "cone-twist twist limit must be a finite angle >= 0");
  const btTransform frameA = comFrame(*bodies.a, def.frameA), frameB = comFrame(*bodies.b, def.frameB);
  std::unique_ptr<btConeTwistConstraint> c;
  if (solverPasses() == SolverPasses::Engine)
    c = std::make_unique<ConeTwistJoint>(*bodies.a->rb, *bodies.b->rb, frameA, frameB);
  else
    c = std::make_unique<btConeTwistConstraint>(*bodies.a->rb, *bodies.b->rb, frameA, frameB);
  c->setLimit(def.swing1Degrees * kDegToRad, def.swing2Degrees * kDegToRad, def.twistDegrees * kDegToRad);
  return addJoint(*impl_, std::move(c), bodies, def.disableCollisionsBetweenLinkedBodies);
}

JointId PhysicsWorld::createHingeJoint(const HingeJointDef& def) {
  JointBodies bodies = jointBodies(*impl_, def.bodyA, def.bodyB);
  // Bullet takes lower > upper to mean a free hinge, so swapped limits are refused instead of
  // quietly limiting nothing. Equal limits pass. Without useLimits the values are not looked at.
  if (def.useLimits && (!std::isfinite(def.lowerDegrees) || !std::isfinite(def.upperDegrees) || def.lowerDegrees > def.upperDegrees))
    throw std::invalid_argument("hinge limits must be finite with lower <= upper");
  auto c = std::make_unique<btHingeConstraint>(*bodies.a->rb, *bodies.b->rb, comFrame(*bodies.a, def.frameA),
                                               comFrame(*bodies.b, def.frameB));
  // A new btHingeConstraint has no limits, so skipping this leaves the hinge free to turn.
  if (def.useLimits) c->setLimit(def.lowerDegrees * kDegToRad, def.upperDegrees * kDegToRad);
  return addJoint(*impl_, std::move(c), bodies, def.disableCollisionsBetweenLinkedBodies);
}

bool PhysicsWorld::destroyJoint(JointId id) {
  JointRecord* j = impl_->find(id);
  if (!j) return false;
  impl_->destroyJointRecord(*j);
  return true;
}

float PhysicsWorld::jointGap(JointId id) const {
  const JointRecord* j = impl_->expect(id);
  if (!j) return 0;
  btTransform a, b;
  if (auto* hinge = dynamic_cast<const btHingeConstraint*>(j->constraint.get())) {
    a = hinge->getAFrame();
    b = hinge->getBFrame();
  } else if (auto* cone = dynamic_cast<const btConeTwistConstraint*>(j->constraint.get())) {
    a = cone->getAFrame();
    b = cone->getBFrame();
  } else {
    return 0;
  }
  const btTypedConstraint& c = *j->constraint;
  btVector3 pa = c.getRigidBodyA().getCenterOfMassTransform() * a.getOrigin();
  btVector3 pb = c.getRigidBodyB().getCenterOfMassTransform() * b.getOrigin();
  return (pa - pb).length();
}

bool PhysicsWorld::isValid(JointId id) const { return impl_->find(id) != nullptr; }
int PhysicsWorld::jointCount() const { return impl_->liveJoints; }

}  // namespace engine
