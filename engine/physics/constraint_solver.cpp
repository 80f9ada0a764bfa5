#include "engine/physics/internal/constraint_solver.h"

#include <algorithm>
#include <typeinfo>

#include "engine/physics/internal/cone_twist_joint.h"

namespace engine {

namespace {
// A body in a pile touches the floor and a few neighbours: a handful of manifolds of up to four
// points each. Joints take up to six rows (a hinge five, a cone-twist up to six).
constexpr int kContactsPerBody = 8;
constexpr int kRowsPerJoint = 6;

// Bullet calls every enabled joint's solveConstraintObsolete in every pass. Of Bullet's joints
// only the cone-twist overrides it, and does nothing unless its old solver is on, which its
// constructor turns off for good (the switch is private and nothing sets it); the others keep
// the empty one; so does the engine's own cone-twist joint. A kind not named here (another
// subclass too) may do anything there.
bool solvesNothingInPasses(const btTypedConstraint& c) {
  const std::type_info& type = typeid(c);
  return type == typeid(ConeTwistJoint) || type == typeid(btConeTwistConstraint) || type == typeid(btHingeConstraint) ||
         type == typeid(btPoint2PointConstraint) || type == typeid(btGeneric6DofSpring2Constraint) ||
         type == typeid(btFixedConstraint) || type == typeid(btSliderConstraint);
}
// The change to a body's angular velocity that its gyroscopic torque makes over a step, taken
// implicitly in the body's frame by one Newton step (Bullet's computeGyroscopicImpulseImplicit_Body,
// the same operations through the same inline vector and matrix functions, so the same floats).
btVector3 bodyFrameGyroscopicImpulse(const btRigidBody& body, btScalar dt) {
  const btVector3 inertia = body.getLocalInertia();
  const btVector3& spin = body.getAngularVelocity();
  const btQuaternion turn = body.getWorldTransform().getRotation();
  const btVector3 spinInBody = quatRotate(turn.inverse(), spin);
  const btMatrix3x3 tensor(inertia.x(), 0, 0, 0, inertia.y(), 0, 0, 0, inertia.z());
  const btVector3 momentum = tensor * spinInBody;
  const btVector3 residual = dt * spinInBody.cross(momentum);
  btMatrix3x3 spinCross, momentumCross;
  spinInBody.getSkewSymmetricMatrix(&spinCross[0], &spinCross[1], &spinCross[2]);
  momentum.getSkewSymmetricMatrix(&momentumCross[0], &momentumCross[1], &momentumCross[2]);
  const btMatrix3x3 jacobian = tensor + (spinCross * tensor - momentumCross) * dt;
  const btVector3 stepped = spinInBody - jacobian.solve33(residual);
  return quatRotate(turn, stepped) - spin;
}
}  // namespace

void ConstraintSolver::convertBodies(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) {
  if (!ownPasses_) return btSequentialImpulseConstraintSolver::convertBodies(bodies, numBodies, info);
  // Bullet adds the body-frame impulse last, after the other gyroscopic terms of the same body,
  // and nothing in its setup reads the flag or the impulse in between: so its switch is turned
  // off for Bullet's pass and the impulse added after it.
  gyroscopic_.resize(0);
  for (int i = 0; i < numBodies; ++i) {
    btRigidBody* body = btRigidBody::upcast(bodies[i]);
    if (body && body->getInvMass() && (body->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)) {
      body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
      gyroscopic_.push_back(body);
    }
  }
  btSequentialImpulseConstraintSolver::convertBodies(bodies, numBodies, info);
  for (int i = 0; i < gyroscopic_.size(); ++i) {
    btRigidBody& body = *gyroscopic_[i];
    body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    m_tmpSolverBodyPool[body.getCompanionId()].m_externalTorqueImpulse +=
        bodyFrameGyroscopicImpulse(body, info.m_timeStep);
  }
}

void ConstraintSolver::reserve(int bodies, int joints) {
  if (bodies <= bodies_ && joints <= joints_) return;
  bodies_ = std::max({bodies, 2 * bodies_, 64});
  joints_ = std::max({joints, 2 * joints_, 64});
  const int contacts = bodies_ * kContactsPerBody;
  const int rows = joints_ * kRowsPerJoint;
  m_tmpSolverBodyPool.reserve(bodies_ + 1);
  m_tmpSolverContactConstraintPool.reserve(contacts);
  m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
  m_tmpSolverNonContactConstraintPool.reserve(rows);
  m_orderTmpConstraintPool.reserve(contacts);
  m_orderFrictionConstraintPool.reserve(contacts);
  m_orderNonContactConstraintPool.reserve(rows);
  m_tmpConstraintSizesPool.reserve(joints_);
  rows_.reserve(bodies_ + 1, std::max(rows, contacts));
  gyroscopic_.reserve(bodies_);
}

void ConstraintSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds,
                                       const btContactSolverInfo& info) {
  if (!ownPasses_) return btSequentialImpulseConstraintSolver::convertContacts(manifolds, numManifolds, info);
  for (int i = 0; i < numManifolds; ++i) {
    btPersistentManifold* manifold = manifolds[i];
    if (manifold->getNumContacts() > 0) {
      convertContact(manifold, info);
      continue;
    }
    // What Bullet's convertContact does for a manifold without points: it looks both bodies up
    // (which may add a solver body) and converts nothing.
    getOrInitSolverBody(*const_cast<btCollisionObject*>(manifold->getBody0()), info.m_timeStep);
    getOrInitSolverBody(*const_cast<btCollisionObject*>(manifold->getBody1()), info.m_timeStep);
  }
}

bool ConstraintSolver::rowsReproduce(btTypedConstraint** constraints, int numConstraints,
                                     const btContactSolverInfo& info) const {
  if (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) return false;
  if (m_tmpSolverContactRollingFrictionConstraintPool.size() > 0) return false;
  for (int j = 0; j < numConstraints; ++j) {
    if (constraints[j]->isEnabled() && !solvesNothingInPasses(*constraints[j])) return false;
  }
  for (const btConstraintArray* pool :
       {&m_tmpSolverNonContactConstraintPool, &m_tmpSolverContactConstraintPool, &m_tmpSolverContactFrictionConstraintPool}) {
    for (int j = 0; j < pool->size(); ++j) {
      if ((*pool)[j].m_solverBodyIdA == (*pool)[j].m_solverBodyIdB) return false;
    }
  }
  return true;
}

// Bullet's solveGroupCacheFriendlyIterations and solveSingleIteration, with the passes over the
// rows done by SolverRows.
btScalar ConstraintSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                             btPersistentManifold** manifolds, int numManifolds,
                                                             btTypedConstraint** constraints, int numConstraints,
                                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  if (!ownPasses_) {
    ++groupsOnStockSolver_;
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  }
  if (!rowsReproduce(constraints, numConstraints, info)) {
    ++groupsOnBulletsRows_;
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  }
  const int maxIterations =
      m_maxOverrideNumSolverIterations > info.m_numIterations ? m_maxOverrideNumSolverIterations : info.m_numIterations;
  // Bullet's first pass looks up every enabled joint's bodies, which may add a solver body (a
  // kinematic body no row names); no row and not the split impulse pass reads it, so it may as
  // well happen first.
  if (maxIterations > 0 && info.m_numIterations > 0) {
    for (int j = 0; j < numConstraints; ++j) {
      if (!constraints[j]->isEnabled()) continue;
      getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
      getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
    }
  }
  if (!SolverRows::unitFactors(m_tmpSolverBodyPool)) {
    ++groupsOnBulletsRows_;
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  }
  ++groupsOnOwnRows_;
  solveGroupCacheFriendlySplitImpulseIterations(bodies, numBodies, manifolds, numManifolds, constraints, numConstraints,
                                                info, debugDrawer);
  rows_.load(m_tmpSolverBodyPool, m_tmpSolverNonContactConstraintPool, m_orderNonContactConstraintPool,
             m_tmpSolverContactConstraintPool, m_orderTmpConstraintPool, m_tmpSolverContactFrictionConstraintPool,
             m_orderFrictionConstraintPool);
  for (int iteration = 0; iteration < maxIterations; ++iteration) {
    m_leastSquaresResidual = rows_.iterate(iteration, iteration < info.m_numIterations);
    if (m_leastSquaresResidual <= info.m_leastSquaresResidualThreshold || iteration >= maxIterations - 1) {
      m_analyticsData.m_numSolverCalls++;
      m_analyticsData.m_numIterationsUsed = iteration + 1;
      m_analyticsData.m_islandId = numBodies > 0 ? bodies[0]->getCompanionId() : -2;
      m_analyticsData.m_numBodies = numBodies;
      m_analyticsData.m_numContactManifolds = numManifolds;
      m_analyticsData.m_remainingLeastSquaresResidual = m_leastSquaresResidual;
      break;
    }
  }
  rows_.store();
  return 0.f;
}

}  // namespace engine
