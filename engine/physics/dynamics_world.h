#pragma once
// Bullet's dynamics world with its per-step heap traffic taken out. Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

namespace engine {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);

 protected:
  // Bullet frees and regrows its list of predictive contacts every step; this one keeps the list's
  // storage and only empties it.
  void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace engine
