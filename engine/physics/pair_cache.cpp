#include "engine/physics/internal/pair_cache.h"

namespace engine {

PairCache::PairCache(int pairs) {
  // Empty yet, so there is nothing to rehash: the hash needs a power of two.
  int capacity = 1;
  while (capacity < pairs) capacity *= 2;
  getOverlappingPairArray().reserve(capacity);
  m_hashTable.resize(capacity, BT_NULL_PAIR);
  m_next.resize(capacity, BT_NULL_PAIR);
}

}  // namespace engine

namespace engine {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  if (btBroadphasePair* existing = findPair(proxy0, proxy1)) return existing;
  return btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
}

}  // namespace engine
