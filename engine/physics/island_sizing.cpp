#include "engine/physics/internal/island_sizing.h"

namespace engine {

namespace {

// An explicit instantiation may name private members; the friend it defines hands them out.
template <typename Tag, typename Tag::type Member>
struct Grant {
  friend typename Tag::type get(Tag) { return Member; }
};

struct IslandManifolds {
  using type = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
  // Declared here so that argument-dependent lookup on the tag finds the function Grant defines.
  friend type get(IslandManifolds);
};
template struct Grant<IslandManifolds, &btSimulationIslandManager::m_islandmanifold>;

struct IslandBodies {
  using type = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
  friend type get(IslandBodies);
};
template struct Grant<IslandBodies, &btSimulationIslandManager::m_islandBodies>;

}  // namespace

void reserveIslands(btSimulationIslandManager& islands, int bodies, int manifolds) {
  auto& m = islands.*get(IslandManifolds{});
  auto& b = islands.*get(IslandBodies{});
  // Capacity only goes up: with room for 64, a request for 40 changes nothing.
  if (m.capacity() < manifolds) m.reserve(manifolds);
  if (b.capacity() < bodies) b.reserve(bodies);
}

}  // namespace engine
