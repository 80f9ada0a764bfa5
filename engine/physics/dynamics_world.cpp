#include "engine/physics/internal/dynamics_world.h"

#include <algorithm>

#include "engine/physics/internal/capsule_contacts.h"
#include "engine/physics/ccd_tuning.h"

namespace engine {

namespace {

// The nearest static or kinematic surface the swept body would run into, leaving out what it
// moves away from.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(btVector3 from, btVector3 to) : ClosestConvexResultCallback(from, to) {}

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (!r.m_hitCollisionObject->hasContactResponse()) return 1;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;  // moving away or along
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// The capsule's axis ends (a sphere's centre twice) in the world, or false for other shapes.
bool roundEnds(const btCollisionShape& shape, const btTransform& t, btVector3& a, btVector3& b, btScalar& radius) {
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    btVector3 half(0, 0, 0);
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
    a = t * half;
    b = t * -half;
    radius = capsule.getRadius();
    return true;
  }
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    a = b = t.getOrigin();
    radius = static_cast<const btSphereShape&>(shape).getRadius();
    return true;
  }
  return false;
}

// How far a capsule's or a sphere's surface reaches from its centre (0 for other shapes).
btScalar reachOf(const btCollisionShape& shape) {
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    return capsule.getHalfHeight() + capsule.getRadius();
  }
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) return static_cast<const btSphereShape&>(shape).getRadius();
  return 0;
}

btScalar radiusOf(const btCollisionShape& shape) {
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) return static_cast<const btCapsuleShape&>(shape).getRadius();
  return static_cast<const btSphereShape&>(shape).getRadius();
}

btVector3 velocityAt(const btCollisionObject& o, const btVector3& worldPoint) {
  const btRigidBody* rb = btRigidBody::upcast(&o);
  if (!rb) return btVector3(0, 0, 0);
  return rb->getLinearVelocity() + rb->getAngularVelocity().cross(worldPoint - rb->getCenterOfMassPosition());
}

btVector3 halfExtents(const btCollisionObject& box) {
  return static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin();
}

// The deepest (or nearest) point of a capsule, ends a..b in the world, against a box: the point
// on the box's surface and its normal, in the world.
SurfaceContact deepestInBox(const btVector3& a, const btVector3& b, btScalar radius, const btCollisionObject& box) {
  const btTransform& t = box.getWorldTransform();
  SurfaceContact c = capsuleBoxContact(t.invXform(a), t.invXform(b), radius, halfExtents(box));
  return {t * c.pointOnSecond, t.getBasis() * c.normalOnSecond, c.distance};
}

btVector3 cube(btScalar half) { return btVector3(half, half, half); }

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config, btOverlapFilterCallback* pairFilter)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), pairFilter_(pairFilter) {
  m_predictiveManifolds.reserve(256);
  boxTargets_.reserve(256);
  staticBoxes_.reserve(256);
  otherTargets_.reserve(256);
}

bool DynamicsWorld::isPredictive(const btPersistentManifold* manifold) const {
  for (int i = 0; i < m_predictiveManifolds.size(); ++i)
    if (m_predictiveManifolds[i] == manifold) return true;
  return false;
}

bool DynamicsWorld::collides(btCollisionObject& body, btCollisionObject& other) const {
  btBroadphaseProxy* mine = body.getBroadphaseHandle();
  btBroadphaseProxy* theirs = other.getBroadphaseHandle();
  if (&other == &body || !mine || !(mine->m_collisionFilterGroup & theirs->m_collisionFilterMask) ||
      !(theirs->m_collisionFilterGroup & mine->m_collisionFilterMask))
    return false;
  if (pairFilter_ && !pairFilter_->needBroadphaseCollision(theirs, mine)) return false;
  return m_dispatcher1->needsResponse(&body, &other);
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  // Bullet frees and regrows this list every step; empty it and keep its storage.
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
  m_predictiveManifolds.resize(0);
  // What continuous detection can meet, gathered once a step: a few floors, walls and standing
  // parts, where the broadphase would walk its trees of every body for each body.
  boxTargets_.clear();
  staticBoxes_.clear();
  otherTargets_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!o->isStaticOrKinematicObject() || !o->getBroadphaseHandle() || !o->hasContactResponse()) continue;
    if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
      otherTargets_.push_back(o);
      continue;
    }
    boxTargets_.push_back(o);
    if (o->isStaticObject()) staticBoxes_.push_back(o);
  }
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    body.setHitFraction(1);
    if (body.isActive() && !body.isStaticOrKinematicObject() && body.getCcdSquareMotionThreshold() > 0) predict(body, timeStep);
  }
}

void DynamicsWorld::predict(btRigidBody& body, btScalar timeStep) {
  // Where Bullet will move the centre (its integration, without the turn: nothing here needs it).
  const btTransform& from = body.getWorldTransform();
  btTransform to(from.getBasis(), from.getOrigin() + body.getLinearVelocity() * timeStep);
  const btVector3 motion = to.getOrigin() - from.getOrigin();
  const btScalar reach = reachOf(*body.getCollisionShape());
  const bool round = reach > 0;

  if (round) {
    // How far a point of its surface may go this step: the centre's motion and the turn of its
    // farthest point.
    const btScalar pointTravel = motion.length() + body.getAngularVelocity().length() * timeStep * reach;
    btVector3 endA, endB;
    btScalar radius = radiusOf(*body.getCollisionShape());
    if (pointTravel > kCcdTuning.probeTravelPerRadius * radius) {
      roundEnds(*body.getCollisionShape(), from, endA, endB, radius);
      const btVector3 lo = from.getOrigin() - cube(reach + pointTravel), hi = from.getOrigin() + cube(reach + pointTravel);
      for (btCollisionObject* box : boxTargets_) {
        const btBroadphaseProxy* proxy = box->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax) && collides(body, *box))
          speculate(body, endA, endB, radius, pointTravel, *box, timeStep);
      }
    }
  }

  if (motion.length2() <= body.getCcdSquareMotionThreshold()) return;
  SweepCallback hit(from.getOrigin(), to.getOrigin());  // the sphere moves without turning
  btSphereShape core(body.getCcdSweptSphereRadius());
  btVector3 sweptMin = from.getOrigin(), sweptMax = from.getOrigin();
  sweptMin.setMin(to.getOrigin());
  sweptMax.setMax(to.getOrigin());
  sweptMin -= cube(core.getRadius());
  sweptMax += cube(core.getRadius());
  auto sweep = [&](const std::vector<btCollisionObject*>& targets) {
    for (btCollisionObject* other : targets) {
      const btBroadphaseProxy* proxy = other->getBroadphaseHandle();
      if (!TestAabbAgainstAabb2(sweptMin, sweptMax, proxy->m_aabbMin, proxy->m_aabbMax) || !collides(body, *other)) continue;
      objectQuerySingle(&core, from, to, other, other->getCollisionShape(), other->getWorldTransform(), hit, 0);
    }
  };
  sweep(otherTargets_);
  if (!round) sweep(boxTargets_);
  if (!hit.hasHit() || hit.m_closestHitFraction >= 1) return;

  // Bullet's own points: the centre now, and where the sphere meets the surface; the gap is how
  // far the centre may still go towards the surface in this step.
  const btCollisionObject& other = *hit.m_hitCollisionObject;
  btVector3 travel = motion * hit.m_closestHitFraction;
  btVector3 onBody = from.getOrigin();
  addPredictive(predictiveManifold(body, other), onBody, onBody + travel, hit.m_hitNormalWorld,
                travel.dot(-hit.m_hitNormalWorld));
}

void DynamicsWorld::speculate(btRigidBody& body, const btVector3& endA, const btVector3& endB, btScalar radius,
                              btScalar pointTravel, const btCollisionObject& box, btScalar timeStep) {
  // Where the capsule is nearest the box: at either end, and at its middle when that is nearer
  // still (over an edge or a corner). Worked out in the box's frame.
  const btTransform& t = box.getWorldTransform();
  const btVector3 half = halfExtents(box);
  const btVector3 a = t.invXform(endA), b = t.invXform(endB);
  if (box.isStaticObject()) {
    // Clear of a still box, along one of its axes, by more than any point can come this step.
    const btScalar clear = radius + pointTravel + kCcdTuning.speculativeMarginPerRadius * radius;
    for (int k = 0; k < 3; ++k)
      if (std::min(a[k], b[k]) - clear >= half[k] || std::max(a[k], b[k]) + clear <= -half[k]) return;
  }
  SurfaceContact near[3];
  int count = 0;
  near[count++] = capsuleBoxContact(a, a, radius, half);
  if ((a - b).length2() > btScalar(1e-12)) {
    near[count++] = capsuleBoxContact(b, b, radius, half);
    SurfaceContact middle = capsuleBoxContact(a, b, radius, half);
    if (middle.distance < std::min(near[0].distance, near[1].distance) - kCcdTuning.middleBelowEndsPerRadius * radius)
      near[count++] = middle;
  }
  btPersistentManifold* manifold = nullptr;
  for (int i = count - 1; i >= 0; --i) {  // the middle first: a manifold keeps four points
    const btVector3 n = t.getBasis() * near[i].normalOnSecond;
    const btVector3 onBox = t * near[i].pointOnSecond;
    const btVector3 onBody = onBox + n * near[i].distance;
    // How much nearer the point comes in the step, turning included, as the solver sees it.
    const btScalar approach = -(velocityAt(body, onBody) - velocityAt(box, onBox)).dot(n) * timeStep;
    if (approach <= 0 || near[i].distance >= approach + kCcdTuning.speculativeMarginPerRadius * radius) continue;
    if (!manifold) manifold = predictiveManifold(body, box);
    // Already in: the discrete contact pushes it out; this one only keeps it from going deeper.
    addPredictive(manifold, onBody, onBox, n, std::max(near[i].distance, btScalar(0)));
  }
}

btPersistentManifold* DynamicsWorld::predictiveManifold(btRigidBody& body, const btCollisionObject& other) {
  btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, &other);
  m_predictiveManifolds.push_back(manifold);
  return manifold;
}

void DynamicsWorld::addPredictive(btPersistentManifold* manifold, const btVector3& onBody, const btVector3& onOther,
                                  const btVector3& normalOnOther, btScalar gap) {
  // Bullet's solver takes a contact with a positive distance as a gap to be closed within the
  // step, no faster: only the speed that would cross the surface is taken off.
  const btCollisionObject& body = *manifold->getBody0();
  const btCollisionObject& other = *manifold->getBody1();
  btManifoldPoint point(body.getWorldTransform().invXform(onBody), other.getWorldTransform().invXform(onOther),
                        normalOnOther, gap);
  int index = manifold->addManifoldPoint(point, true);
  btManifoldPoint& added = manifold->getContactPoint(index);
  added.m_positionWorldOnA = onBody;
  added.m_positionWorldOnB = onOther;
  added.m_combinedRestitution = 0;
  added.m_combinedFriction = 0.5f * (body.getFriction() + other.getFriction());
}

bool DynamicsWorld::guard(btRigidBody& body, const btTransform& next, btScalar timeStep) {
  const btScalar reach = reachOf(*body.getCollisionShape());
  if (reach <= 0) return false;
  const btTransform& now = body.getWorldTransform();
  const btScalar travel = (next.getOrigin() - now.getOrigin()).length() + body.getAngularVelocity().length() * timeStep * reach;
  if (travel <= kCcdTuning.guardTravel) return false;
  btVector3 a, b, nextA, nextB;
  btScalar radius;
  roundEnds(*body.getCollisionShape(), next, nextA, nextB, radius);
  const btVector3 lo = now.getOrigin() - cube(reach + travel), hi = now.getOrigin() + cube(reach + travel);
  const btScalar limit = kCcdTuning.guardDepth;
  bool changed = false;
  for (btCollisionObject* box : staticBoxes_) {
    const btBroadphaseProxy* proxy = box->getBroadphaseHandle();
    if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    // Clear of the box, along one of its axes, by more than the radius less the limit: it cannot
    // end up deeper than that. Most parts near a floor go no further.
    const btVector3 la = box->getWorldTransform().invXform(nextA), lb = box->getWorldTransform().invXform(nextB);
    const btVector3 half = halfExtents(*box);
    const btScalar clear = radius - limit;
    bool apart = false;
    for (int k = 0; k < 3 && !apart; ++k)
      apart = std::min(la[k], lb[k]) - clear >= half[k] || std::max(la[k], lb[k]) + clear <= -half[k];
    if (apart || !collides(body, *box)) continue;
    btTransform after = next;
    btScalar allowed = -1;
    // A few rounds: the body turns, so the deepest point moves as the speed changes.
    for (int round = 0; round < 3; ++round) {
      roundEnds(*body.getCollisionShape(), after, a, b, radius);
      const SurfaceContact c = deepestInBox(a, b, radius, *box);
      if (-c.distance <= limit) break;
      if (allowed < 0) {
        // A part already deeper (posed so when it was let go) may stay as deep on its way out.
        roundEnds(*body.getCollisionShape(), now, a, b, radius);
        allowed = std::max(-deepestInBox(a, b, radius, *box).distance, limit);
      }
      if (-c.distance <= allowed + btScalar(1e-4)) break;
      // Take off the speed into the surface, at the point that would go in, that would take it
      // deeper than allowed.
      const btVector3 r = c.pointOnSecond + c.normalOnSecond * c.distance - after.getOrigin();
      const btVector3 rn = r.cross(c.normalOnSecond);
      const btScalar inverseMass = body.getInvMass() + (body.getInvInertiaTensorWorld() * rn).dot(rn);
      if (inverseMass <= 0) break;
      body.applyImpulse(c.normalOnSecond * ((-c.distance - allowed) / timeStep / inverseMass), r);
      body.predictIntegratedTransform(timeStep, after);
      changed = true;
    }
  }
  return changed;
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  btTransform next;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
    body.predictIntegratedTransform(timeStep, next);
    if (body.getCcdSquareMotionThreshold() > 0 && guard(body, next, timeStep)) body.predictIntegratedTransform(timeStep, next);
    body.proceedToTransform(next);
  }
}

}  // namespace engine
