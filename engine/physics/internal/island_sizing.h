#pragma once
// Sizes the island manager's lists (the manifolds and bodies of the island being solved) for a
// world of this size; Bullet keeps them private and grows them by doubling in the middle of a
// step when islands merge in a pile. Internal to engine/physics.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace engine {

void reserveIslands(btSimulationIslandManager& islands, int bodies, int manifolds);

}  // namespace engine
