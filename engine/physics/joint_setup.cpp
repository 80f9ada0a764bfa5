// The solver's joint setup: Bullet's convertJoints and convertJoint, giving every row the same
// floats, bit for bit, with less work per row. A row's turning terms need the body's inverse
// inertia times the row's angular axis twice (for its impulse and for its mass), and each body's
// velocity plus its pending impulse once per joint: both are computed once here. The rows of a
// joint are cleared in one go.
#include <cstring>

#include "engine/physics/constraint_solver.h"

namespace engine {

void ConstraintSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
  for (int j = 0; j < numConstraints; ++j) {
    constraints[j]->buildJacobian();
    constraints[j]->internalSetAppliedImpulse(0.0f);
  }
  int totalRows = 0;
  m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
  for (int i = 0; i < numConstraints; ++i) {
    btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
    if (btJointFeedback* fb = constraints[i]->getJointFeedback()) {
      fb->m_appliedForceBodyA.setZero();
      fb->m_appliedTorqueBodyA.setZero();
      fb->m_appliedForceBodyB.setZero();
      fb->m_appliedTorqueBodyB.setZero();
    }
    if (constraints[i]->isEnabled()) {
      constraints[i]->getInfo1(&info1);
    } else {
      info1.m_numConstraintRows = 0;
      info1.nub = 0;
    }
    totalRows += info1.m_numConstraintRows;
  }
  m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);
  int row = 0;
  for (int i = 0; i < numConstraints; ++i) {
    const int numRows = m_tmpConstraintSizesPool[i].m_numConstraintRows;
    if (numRows) {
      btTypedConstraint& joint = *constraints[i];
      int bodyA = getOrInitSolverBody(joint.getRigidBodyA(), info.m_timeStep);
      int bodyB = getOrInitSolverBody(joint.getRigidBodyB(), info.m_timeStep);
      setUpJointRows(&m_tmpSolverNonContactConstraintPool[row], joint, numRows, bodyA, bodyB, info);
    }
    row += numRows;
  }
}

void ConstraintSolver::setUpJointRows(btSolverConstraint* rows, btTypedConstraint& joint, int numRows, int bodyA,
                                      int bodyB, const btContactSolverInfo& info) {
  const btRigidBody& rbA = joint.getRigidBodyA();
  const btRigidBody& rbB = joint.getRigidBodyB();
  const btSolverBody& solverA = m_tmpSolverBodyPool[bodyA];
  const btSolverBody& solverB = m_tmpSolverBodyPool[bodyB];

  int iterations = joint.getOverrideNumSolverIterations() > 0 ? joint.getOverrideNumSolverIterations() : info.m_numIterations;
  if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;

  std::memset(static_cast<void*>(rows), 0, sizeof(btSolverConstraint) * numRows);
  for (int j = 0; j < numRows; ++j) {
    btSolverConstraint& r = rows[j];
    r.m_lowerLimit = -SIMD_INFINITY;
    r.m_upperLimit = SIMD_INFINITY;
    r.m_solverBodyIdA = bodyA;
    r.m_solverBodyIdB = bodyB;
    r.m_overrideNumSolverIterations = iterations;
  }

  btTypedConstraint::btConstraintInfo2 info2;
  info2.fps = 1.f / info.m_timeStep;
  info2.erp = info.m_erp;
  info2.m_J1linearAxis = rows->m_contactNormal1;
  info2.m_J1angularAxis = rows->m_relpos1CrossNormal;
  info2.m_J2linearAxis = rows->m_contactNormal2;
  info2.m_J2angularAxis = rows->m_relpos2CrossNormal;
  info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
  info2.m_constraintError = &rows->m_rhs;
  rows->m_cfm = info.m_globalCfm;
  info2.m_damping = info.m_damping;
  info2.cfm = &rows->m_cfm;
  info2.m_lowerLimit = &rows->m_lowerLimit;
  info2.m_upperLimit = &rows->m_upperLimit;
  info2.m_numIterations = info.m_numIterations;
  joint.getInfo2(&info2);

  // Per joint, in locals: the rows written below cannot be taken for the bodies' numbers.
  const btMatrix3x3 invInertiaA = rbA.getInvInertiaTensorWorld();
  const btMatrix3x3 invInertiaB = rbB.getInvInertiaTensorWorld();
  const btVector3 angularFactorA = rbA.getAngularFactor();
  const btVector3 angularFactorB = rbB.getAngularFactor();
  const btScalar invMassA = rbA.getInvMass();
  const btScalar invMassB = rbB.getInvMass();
  const btScalar breaking = joint.getBreakingImpulseThreshold();
  const btVector3 zero(0, 0, 0);
  const btVector3 linearA = rbA.getLinearVelocity() + (solverA.m_originalBody ? solverA.m_externalForceImpulse : zero);
  const btVector3 angularA = rbA.getAngularVelocity() + (solverA.m_originalBody ? solverA.m_externalTorqueImpulse : zero);
  const btVector3 linearB = rbB.getLinearVelocity() + (solverB.m_originalBody ? solverB.m_externalForceImpulse : zero);
  const btVector3 angularB = rbB.getAngularVelocity() + (solverB.m_originalBody ? solverB.m_externalTorqueImpulse : zero);

  for (int j = 0; j < numRows; ++j) {
    btSolverConstraint& r = rows[j];
    if (r.m_upperLimit >= breaking) r.m_upperLimit = breaking;
    if (r.m_lowerLimit <= -breaking) r.m_lowerLimit = -breaking;
    r.m_originalContactPoint = &joint;

    const btVector3 turnA = invInertiaA * r.m_relpos1CrossNormal;
    const btVector3 turnB = invInertiaB * r.m_relpos2CrossNormal;
    r.m_angularComponentA = turnA * angularFactorA;
    r.m_angularComponentB = turnB * angularFactorB;

    btVector3 moveA = r.m_contactNormal1 * invMassA;
    btVector3 moveB = r.m_contactNormal2 * invMassB;
    btScalar sum = moveA.dot(r.m_contactNormal1);
    sum += turnA.dot(r.m_relpos1CrossNormal);
    sum += moveB.dot(r.m_contactNormal2);
    sum += turnB.dot(r.m_relpos2CrossNormal);
    btScalar fsum = btFabs(sum);
    r.m_jacDiagABInv = fsum > SIMD_EPSILON ? btScalar(1.f) / sum : 0.f;

    btScalar vel1Dotn = r.m_contactNormal1.dot(linearA) + r.m_relpos1CrossNormal.dot(angularA);
    btScalar vel2Dotn = r.m_contactNormal2.dot(linearB) + r.m_relpos2CrossNormal.dot(angularB);
    btScalar relVel = vel1Dotn + vel2Dotn;
    btScalar restitution = 0.f;
    btScalar positionalError = r.m_rhs;  // getInfo2's
    btScalar velocityError = restitution - relVel * info2.m_damping;
    btScalar penetrationImpulse = positionalError * r.m_jacDiagABInv;
    btScalar velocityImpulse = velocityError * r.m_jacDiagABInv;
    r.m_rhs = penetrationImpulse + velocityImpulse;
    r.m_appliedImpulse = 0.f;
  }
}

}  // namespace engine
