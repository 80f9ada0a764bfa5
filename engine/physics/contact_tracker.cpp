#include "engine/physics/internal/contact_tracker.h"

#include <algorithm>

#include "engine/physics/internal/body_record.h"
#include "engine/physics/internal/bullet_math.h"

namespace engine {

namespace {

uint64_t pairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}

const BodyRecord* recordOf(const btCollisionObject* o) { return static_cast<const BodyRecord*>(o->getUserPointer()); }

btVector3 stepStartPointVelocity(const BodyRecord& r, const btVector3& point) {
  return r.stepStartLinearVelocity + r.stepStartAngularVelocity.cross(point - r.rb->getCenterOfMassPosition());
}

}  // namespace

ContactTracker::ContactTracker() {
  touches_.reserve(256);
  previous_.reserve(256);
  current_.reserve(256);
}

void ContactTracker::update(btDispatcher& dispatcher, std::vector<ContactEvent>& events) {
  touches_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    // A point touches when it overlaps, or when the solver pushed on it this sub-step: Bullet
    // resolves a closing gap within its contact margin before it ever overlaps, so a falling
    // body stops on the surface with no overlap and would only be seen a sub-step later, its
    // approach already spent.
    int deepest = -1;
    float depth = 0;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      float d = pt.getDistance();
      if (!(d < 0 || pt.getAppliedImpulse() > 0)) continue;
      if (deepest < 0 || d < depth) {
        depth = d;
        deepest = p;
      }
    }
    if (deepest < 0) continue;
    const BodyRecord* a = recordOf(manifold->getBody0());
    const BodyRecord* b = recordOf(manifold->getBody1());
    if (!a || !b || (!a->isDynamic() && !b->isDynamic())) continue;
    touches_.push_back({pairKey(a->id.index1, b->id.index1), depth, manifold, deepest});
  }

  // A pair of bodies may have several manifolds (one per pair of compound children): keep the
  // deepest point of each pair.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.depth < y.depth;
  });
  current_.clear();
  for (const Touch& t : touches_) {
    if (!current_.empty() && current_.back() == t.key) continue;
    current_.push_back(t.key);
    if (std::binary_search(previous_.begin(), previous_.end(), t.key)) continue;

    const btManifoldPoint& pt = t.manifold->getContactPoint(t.point);
    const BodyRecord& a = *recordOf(t.manifold->getBody0());
    const BodyRecord& b = *recordOf(t.manifold->getBody1());
    btVector3 point = 0.5f * (pt.getPositionWorldOnA() + pt.getPositionWorldOnB());
    // The material callback stored shape indices (not compound child slots) in m_index0/1.
    events.push_back({.a = a.id,
                      .b = b.id,
                      .shapeA = pt.m_index0 < 0 ? 0 : pt.m_index0,
                      .shapeB = pt.m_index1 < 0 ? 0 : pt.m_index1,
                      .point = fromBt(point),
                      .normal = fromBt(pt.m_normalWorldOnB),
                      .relativeVelocity = fromBt(stepStartPointVelocity(a, point) - stepStartPointVelocity(b, point))});
  }
  previous_.swap(current_);
}

void ContactTracker::forgetBody(uint32_t index1) {
  std::erase_if(previous_, [index1](uint64_t key) {
    return static_cast<uint32_t>(key >> 32) == index1 || static_cast<uint32_t>(key) == index1;
  });
}

}  // namespace engine

namespace engine {

void ContactTracker::reserve(std::size_t pairs) {
  if (touches_.capacity() >= pairs) return;
  touches_.reserve(2 * pairs);
  previous_.reserve(2 * pairs);
  current_.reserve(2 * pairs);
}

}  // namespace engine
