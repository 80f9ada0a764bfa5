#pragma once
// Bullet's pair table made with room for a busy world's pairs before play: Bullet starts it at
// two pairs and doubles it (and rehashes) as pairs come, so a pile of ragdolls would grow it
// mid-play. Internal to engine/physics.
#include <btBulletCollisionCommon.h>

namespace engine {

class PairCache final : public btHashedOverlappingPairCache {
 public:
  // Room for this many pairs; beyond it Bullet grows the table as usual.
  explicit PairCache(int pairs);

  // The broadphase offers every overlap it finds each time a body moves, mostly pairs the table
  // already holds: those are looked up before the pair filter is asked, and returned as they
  // are (the broadphase ignores the answer). A new pair goes through the filter as in Bullet.
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
};

}  // namespace engine
