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
};

}  // namespace engine
