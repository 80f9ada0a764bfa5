#pragma once
// Closed-form contacts for the pairs a flying ragdoll meets most: capsule against box (limbs on
// floors, walls, steps) and sphere against capsule (a head against a limb). Bullet sends both to
// its general GJK solver, which cost more than a third of the narrowphase in play; these give
// the same surface points for a fraction of it. Internal to engine/physics.
#include <btBulletCollisionCommon.h>

namespace engine {

// Registers the two algorithms (both orders of each pair) with the dispatcher.
void installCapsuleContacts(btCollisionDispatcher& dispatcher);

// The geometry, on its own for tests. Each result is the point on the second shape's surface,
// that surface's outward normal there, and the distance between the two surfaces (negative when
// they overlap).
struct SurfaceContact {
  btVector3 pointOnSecond;
  btVector3 normalOnSecond;
  btScalar distance;
};

// A capsule (segment a..b, radius r) against a box (half extents h, centred at its own origin),
// everything in the box's frame: where the segment comes nearest the surface (or goes deepest),
// one point a step as Bullet's general solver gives; the manifold keeps points between steps.
SurfaceContact capsuleBoxContact(const btVector3& a, const btVector3& b, btScalar r, const btVector3& h);

// A sphere (centre c, radius rs) against a capsule (segment a..b, radius rc).
SurfaceContact sphereCapsuleContact(const btVector3& c, btScalar rs, const btVector3& a, const btVector3& b, btScalar rc);

}  // namespace engine
