#pragma once
// Finds first contacts by polling Bullet's manifolds after each sub-step and diffing the set of
// touching body pairs against the previous sub-step's. Internal to engine/physics.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/physics_events.h"

namespace engine {

class ContactTracker {
 public:
  ContactTracker();

  // Reads every manifold of `dispatcher` (whose bodies carry BodyRecord user pointers) and
  // appends one event per pair that touches now and did not before.
  void update(btDispatcher& dispatcher, std::vector<ContactEvent>& events);
  // A destroyed body's slot may be reused: drop it from the previous set so the new body's
  // first touch is reported.
  void forgetBody(uint32_t index1);
  // One manifold that touched in the last update, and its deepest point.
  struct Touch {
    uint64_t key;  // the pair: (index1 << 32 | index1), lower index first
    float depth;
    const btPersistentManifold* manifold;
    int point;
  };
  const std::vector<Touch>& touches() const { return touches_; }
  // Room for this many touching pairs without allocating.
  void reserve(std::size_t pairs);

 private:
  std::vector<Touch> touches_;
  std::vector<uint64_t> previous_;
  std::vector<uint64_t> current_;
};

}  // namespace engine
