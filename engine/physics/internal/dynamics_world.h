#pragma once
// Bullet's dynamics world with the engine's continuous collision detection and without per-step
// heap traffic. Internal to engine/physics.
//
// Continuous detection, against the step's static and kinematic bodies (floors, walls, steps,
// standing roles) only: moving bodies meet each other through the discrete contacts, and Bullet's
// own sweeps against every body cost flying ragdolls much for little gain.
// - Before the solver, a capsule or sphere that may move a point of its surface far in the step
//   (its centre's motion plus its turning) gets predictive contacts with each box it could reach:
//   at both ends and, over an edge, at its middle, where it is nearest the box, with the gap as
//   the contact's separation. The solver then keeps each of those points, moving as the body
//   moves and turns, from crossing the surface.
// - Other pairs, when the body's centre would move further than its CCD motion threshold: a
//   sphere of its swept radius is swept along the step's motion and the first surface it would
//   meet becomes a predictive contact.
// - After the solver, a capsule or sphere that its joints or another body drove into a static
//   box within the step (no prediction saw that coming) loses the speed that would take it
//   deeper than a set depth; the discrete contacts push it out from there.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  // `pairFilter` is the world's own, asked about every body a sweep meets.
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, btOverlapFilterCallback* pairFilter);

  // Whether a manifold holds the contacts a sweep predicted for the coming step.
  bool isPredictive(const btPersistentManifold* manifold) const;
  // Room in the world's lists of bodies for `bodies`, so that a body coming in allocates nothing.
  void reserveBodies(int bodies) {
    m_collisionObjects.reserve(bodies);
    m_nonStaticRigidBodies.reserve(bodies);
    m_sortedConstraints.reserve(bodies);  // a joint links two bodies: fewer joints than bodies
  }

 protected:
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  void predict(btRigidBody& body, btScalar timeStep);
  void speculate(btRigidBody& body, const btVector3& endA, const btVector3& endB, btScalar radius, btScalar pointTravel,
                 const btCollisionObject& box, btScalar timeStep);
  // Takes speed into static boxes off the body; true when it did.
  bool guard(btRigidBody& body, const btTransform& next, btScalar timeStep);
  bool collides(btCollisionObject& body, btCollisionObject& other) const;
  btPersistentManifold* predictiveManifold(btRigidBody& body, const btCollisionObject& other);
  void addPredictive(btPersistentManifold* manifold, const btVector3& onBody, const btVector3& onOther,
                     const btVector3& normalOnOther, btScalar gap);

  btOverlapFilterCallback* pairFilter_;
  // What continuous detection can meet this step, gathered once: boxes, static boxes, the rest.
  std::vector<btCollisionObject*> boxTargets_;
  std::vector<btCollisionObject*> staticBoxes_;
  std::vector<btCollisionObject*> otherTargets_;
};

}  // namespace engine
