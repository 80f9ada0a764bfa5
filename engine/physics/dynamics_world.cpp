#include "engine/physics/dynamics_world.h"

namespace engine {

namespace {

// The nearest static or kinematic surface the swept body would run into, leaving out what it
// moves away from.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(btCollisionObject& me, btVector3 from, btVector3 to, btOverlapFilterCallback* filter, btDispatcher& dispatcher)
      : ClosestConvexResultCallback(from, to), me(me), filter(filter), dispatcher(dispatcher) {
    m_collisionFilterGroup = me.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = me.getBroadphaseHandle()->m_collisionFilterMask;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &me || !other->isStaticOrKinematicObject() || !ClosestConvexResultCallback::needsCollision(proxy))
      return false;
    if (filter && !filter->needBroadphaseCollision(proxy, me.getBroadphaseHandle())) return false;
    return dispatcher.needsResponse(&me, other);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (!r.m_hitCollisionObject->hasContactResponse()) return 1;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;  // moving away or along
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  btCollisionObject& me;
  btOverlapFilterCallback* filter;
  btDispatcher& dispatcher;
};

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config, btOverlapFilterCallback* pairFilter)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), pairFilter_(pairFilter) {
  m_predictiveManifolds.reserve(256);
  sweepTargets_.reserve(256);
}

bool DynamicsWorld::isPredictive(const btPersistentManifold* manifold) const {
  for (int i = 0; i < m_predictiveManifolds.size(); ++i)
    if (m_predictiveManifolds[i] == manifold) return true;
  return false;
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  // Bullet frees and regrows this list every step; empty it and keep its storage.
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
  m_predictiveManifolds.resize(0);
  // What a sweep can hit, gathered once a step: a few floors, walls and standing parts, where the
  // broadphase would walk its trees of every body for each sweep.
  sweepTargets_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (o->isStaticOrKinematicObject() && o->getBroadphaseHandle() && o->hasContactResponse()) sweepTargets_.push_back(o);
  }
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    body.setHitFraction(1);
    if (body.isActive() && !body.isStaticOrKinematicObject() && body.getCcdSquareMotionThreshold() > 0) predict(body, timeStep);
  }
}

void DynamicsWorld::predict(btRigidBody& body, btScalar timeStep) {
  btTransform to;
  body.predictIntegratedTransform(timeStep, to);
  const btTransform& from = body.getWorldTransform();
  btVector3 motion = to.getOrigin() - from.getOrigin();
  if (motion.length2() <= body.getCcdSquareMotionThreshold()) return;
  to.setBasis(from.getBasis());  // the sweep moves the sphere without turning it

  SweepCallback hit(body, from.getOrigin(), to.getOrigin(), pairFilter_, *m_dispatcher1);
  btSphereShape core(body.getCcdSweptSphereRadius());
  btVector3 reach(core.getRadius(), core.getRadius(), core.getRadius());
  btVector3 sweptMin = from.getOrigin(), sweptMax = from.getOrigin();
  sweptMin.setMin(to.getOrigin());
  sweptMax.setMax(to.getOrigin());
  sweptMin -= reach;
  sweptMax += reach;
  for (btCollisionObject* other : sweepTargets_) {
    btBroadphaseProxy* proxy = other->getBroadphaseHandle();
    if (!TestAabbAgainstAabb2(sweptMin, sweptMax, proxy->m_aabbMin, proxy->m_aabbMax) || !hit.needsCollision(proxy)) continue;
    objectQuerySingle(&core, from, to, other, other->getCollisionShape(), other->getWorldTransform(), hit, 0);
  }
  if (!hit.hasHit() || hit.m_closestHitFraction >= 1) return;

  // Bullet's own points: the centre now, and where the sphere meets the surface; the gap is how
  // far the centre may still go towards the surface in this step.
  const btCollisionObject& other = *hit.m_hitCollisionObject;
  btVector3 travel = motion * hit.m_closestHitFraction;
  btVector3 onBody = from.getOrigin();
  btVector3 onOther = onBody + travel;
  btScalar gap = travel.dot(-hit.m_hitNormalWorld);

  btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, &other);
  m_predictiveManifolds.push_back(manifold);
  btManifoldPoint point(btVector3(0, 0, 0), other.getWorldTransform().invXform(onOther), hit.m_hitNormalWorld, gap);
  int index = manifold->addManifoldPoint(point, true);
  btManifoldPoint& added = manifold->getContactPoint(index);
  added.m_positionWorldOnA = onBody;
  added.m_positionWorldOnB = onOther;
  added.m_combinedRestitution = 0;
  added.m_combinedFriction = 0.5f * (body.getFriction() + other.getFriction());
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  btTransform next;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
    body.predictIntegratedTransform(timeStep, next);
    body.proceedToTransform(next);
  }
}

}  // namespace engine
