#pragma once
// What the physics world reports back: ray hits and first contacts.
#include "engine/math/vec3.h"
#include "engine/physics/physics_ids.h"

namespace engine {

struct RayHit {
  BodyId body;
  int shapeIndex = 0;  // index into the body's BodyDef::shapes
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

// Two bodies that started touching in the last step. `normal` points from b towards a;
// `relativeVelocity` is the velocity of a's surface relative to b's at the point, as it was at the
// start of the step (the approach, before the solver resolved it). Ids can go stale if the owner
// destroys bodies while handling earlier events: check isValid.
struct ContactEvent {
  BodyId a;
  BodyId b;
  int shapeA = 0;
  int shapeB = 0;
  Vec3 point;
  Vec3 normal;
  Vec3 relativeVelocity;
};

}  // namespace engine
