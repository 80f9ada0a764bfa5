#pragma once
// Bullet's sequential impulse solver with its working arrays sized ahead of play, so that a step
// allocates nothing however many bodies touch at once. Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

namespace engine {

class ConstraintSolver final : public btSequentialImpulseConstraintSolver {
 public:
  // Room for a world of this many bodies and joints (grown by doubling, never shrunk).
  void reserve(int bodies, int joints);

 private:
  int bodies_ = 0;
  int joints_ = 0;
};

}  // namespace engine
