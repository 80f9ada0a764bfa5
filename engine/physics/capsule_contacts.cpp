#include "engine/physics/internal/capsule_contacts.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {

constexpr btScalar kTiny = btScalar(1e-6);

// Signed distance from p to the box's surface (negative inside); the signed distance to a
// convex solid is convex, so along a segment it has one minimum.
btScalar boxDistance(const btVector3& p, const btVector3& h) {
  btVector3 q(std::fabs(p.x()) - h.x(), std::fabs(p.y()) - h.y(), std::fabs(p.z()) - h.z());
  btVector3 outside(std::max(q.x(), btScalar(0)), std::max(q.y(), btScalar(0)), std::max(q.z(), btScalar(0)));
  btScalar inside = std::min(std::max({q.x(), q.y(), q.z()}), btScalar(0));
  return outside.length() + inside;
}

// The box's surface point nearest p and the outward normal there.
SurfaceContact onBox(const btVector3& p, const btVector3& h, btScalar radius) {
  btVector3 q(std::fabs(p.x()) - h.x(), std::fabs(p.y()) - h.y(), std::fabs(p.z()) - h.z());
  if (q.x() > 0 || q.y() > 0 || q.z() > 0) {
    btVector3 c(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()), std::clamp(p.z(), -h.z(), h.z()));
    btVector3 d = p - c;
    btScalar len = d.length();
    if (len > kTiny) return {c, d / len, len - radius};
  }
  // Inside (or on the surface): out through the nearest face.
  int axis = q.maxAxis();
  btVector3 n(0, 0, 0);
  n[axis] = p[axis] < 0 ? btScalar(-1) : btScalar(1);
  btVector3 c = p;
  c[axis] = n[axis] * h[axis];
  return {c, n, q[axis] - radius};
}

// The face of the box whose region holds p (0..5), or -1 outside beside an edge or a corner. In
// one face's region the distance to the surface is the distance to that face's plane, and the
// region is convex: a segment with both ends in it goes deepest at one of its ends.
int faceRegion(const btVector3& p, const btVector3& h) {
  btVector3 q(std::fabs(p.x()) - h.x(), std::fabs(p.y()) - h.y(), std::fabs(p.z()) - h.z());
  if ((q.x() > 0) + (q.y() > 0) + (q.z() > 0) > 1) return -1;
  int axis = q.maxAxis();
  return 2 * axis + (p[axis] < 0 ? 1 : 0);
}

btVector3 capsuleEnd(const btCapsuleShape& capsule, const btTransform& t, btScalar side) {
  btVector3 local(0, 0, 0);
  local[capsule.getUpAxis()] = side * capsule.getHalfHeight();
  return t * local;
}

// Both algorithms keep the pair's shapes in one order, first and second, whichever order the
// dispatcher hands them in; the manifold is made in that order, and Bullet's result swaps the
// points back when the wrappers come the other way.
class PairAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  PairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                const btCollisionObjectWrapper* w1, bool swapped)
      : btActivatingCollisionAlgorithm(ci, w0, w1), manifold_(ci.m_manifold), swapped_(swapped) {
    const btCollisionObject* first = (swapped ? w1 : w0)->getCollisionObject();
    const btCollisionObject* second = (swapped ? w0 : w1)->getCollisionObject();
    if (!manifold_ && m_dispatcher->needsCollision(first, second)) {
      manifold_ = m_dispatcher->getNewManifold(first, second);
      ownManifold_ = true;
    }
  }
  ~PairAlgorithm() override {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_ && ownManifold_) out.push_back(manifold_);
  }

 protected:
  btPersistentManifold* manifold_;
  bool ownManifold_ = false;
  bool swapped_;
};

class CapsuleBoxAlgorithm final : public PairAlgorithm {
 public:
  using PairAlgorithm::PairAlgorithm;

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                        btManifoldResult* result) override {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capsuleWrap = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper* boxWrap = swapped_ ? w0 : w1;
    const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto& box = *static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxT = boxWrap->getWorldTransform();
    const btTransform& capT = capsuleWrap->getWorldTransform();
    btVector3 a = boxT.invXform(capsuleEnd(capsule, capT, -1));
    btVector3 b = boxT.invXform(capsuleEnd(capsule, capT, 1));

    result->setPersistentManifold(manifold_);
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btScalar r = capsule.getRadius();
    // The capsule's bounds in the box's frame, apart from the box by more than Bullet keeps a
    // point at: no contact, and no search for one.
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    btVector3 apart(std::max({lo.x() - r - half.x(), -half.x() - hi.x() - r, btScalar(0)}),
                    std::max({lo.y() - r - half.y(), -half.y() - hi.y() - r, btScalar(0)}),
                    std::max({lo.z() - r - half.z(), -half.z() - hi.z() - r, btScalar(0)}));
    if (apart.length2() <= manifold_->getContactBreakingThreshold() * manifold_->getContactBreakingThreshold()) {
      SurfaceContact c = capsuleBoxContact(a, b, r, half);
      result->addContactPoint(boxT.getBasis() * c.normalOnSecond, boxT * c.pointOnSecond, c.distance);
    }
    if (ownManifold_) result->refreshContactPoints();
  }

  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
      void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
      return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, m_swapped);
    }
  };
};

class SphereCapsuleAlgorithm final : public PairAlgorithm {
 public:
  using PairAlgorithm::PairAlgorithm;

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                        btManifoldResult* result) override {
    if (!manifold_) return;
    const btCollisionObjectWrapper* sphereWrap = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper* capsuleWrap = swapped_ ? w0 : w1;
    const auto& sphere = *static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
    const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const btTransform& capT = capsuleWrap->getWorldTransform();

    result->setPersistentManifold(manifold_);
    SurfaceContact c = sphereCapsuleContact(sphereWrap->getWorldTransform().getOrigin(), sphere.getRadius(),
                                            capsuleEnd(capsule, capT, -1), capsuleEnd(capsule, capT, 1), capsule.getRadius());
    result->addContactPoint(c.normalOnSecond, c.pointOnSecond, c.distance);
    if (ownManifold_) result->refreshContactPoints();
  }

  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
      void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereCapsuleAlgorithm));
      return new (mem) SphereCapsuleAlgorithm(ci, w0, w1, m_swapped);
    }
  };
};

}  // namespace

SurfaceContact capsuleBoxContact(const btVector3& a, const btVector3& b, btScalar r, const btVector3& h) {
  const btVector3 ab = b - a;
  if (ab.length2() <= kTiny * kTiny) return onBox(a, h, r);
  if (int face = faceRegion(a, h); face >= 0 && face == faceRegion(b, h))
    return onBox(boxDistance(b, h) < boxDistance(a, h) ? b : a, h, r);
  // Golden-section search for the segment's deepest point: 24 rounds narrow [0, 1] to 1e-5.
  btScalar lo = 0, hi = 1;
  constexpr btScalar g = btScalar(0.6180339887);
  btScalar x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  btScalar f1 = boxDistance(a + ab * x1, h), f2 = boxDistance(a + ab * x2, h);
  for (int i = 0; i < 24; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = boxDistance(a + ab * x1, h);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = boxDistance(a + ab * x2, h);
    }
  }
  const btScalar t = btScalar(0.5) * (lo + hi);
  return onBox(a + ab * t, h, r);
}

SurfaceContact sphereCapsuleContact(const btVector3& c, btScalar rs, const btVector3& a, const btVector3& b, btScalar rc) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  const btScalar t = len2 > kTiny * kTiny ? std::clamp((c - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
  const btVector3 q = a + ab * t;
  btVector3 d = c - q;
  btScalar len = d.length();
  btVector3 n;
  if (len > kTiny) {
    n = d / len;
  } else {
    // The centre on the axis: out sideways.
    btVector3 other;
    btPlaneSpace1(len2 > kTiny * kTiny ? ab / std::sqrt(len2) : btVector3(0, 1, 0), n, other);
  }
  return {q + n * rc, n, len - rs - rc};
}

void installCapsuleContacts(btCollisionDispatcher& dispatcher) {
  static CapsuleBoxAlgorithm::CreateFunc capsuleBox;
  static CapsuleBoxAlgorithm::CreateFunc boxCapsule;
  static SphereCapsuleAlgorithm::CreateFunc sphereCapsule;
  static SphereCapsuleAlgorithm::CreateFunc capsuleSphere;
  boxCapsule.m_swapped = true;
  capsuleSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &sphereCapsule);
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &capsuleSphere);
}

}  // namespace engine
