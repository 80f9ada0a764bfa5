// The solver's joint setup: Bullet's convertJoints and convertJoint, giving every row the same
// floats, bit for bit, with less work per row. A row's turning terms need the body's inverse
// inertia times the row's angular axis twice (for its impulse and for its mass), and each body's
// velocity plus its pending impulse once per joint: both are computed once here, the vector
// products lane by lane. The rows of a joint are cleared in one go.
#include <cstring>

#include "engine/physics/internal/constraint_solver.h"

// These passes follow Bullet 3.24's solver in single precision line by line; another version or
// double-precision floats would need them re-checked against it.
static_assert(BT_BULLET_VERSION == 324, "written against Bullet 3.24");
static_assert(sizeof(btScalar) == sizeof(float), "written for Bullet in single precision");

namespace engine {

namespace {

// Four floats in a register. Lane by lane, adding and multiplying these is the same IEEE
// operation as on single floats; the fourth lane (Bullet's unused one) is never read into a
// result.
typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

F4 lanes(const btVector3& v) {
  F4 r;
  std::memcpy(&r, v.m_floats, sizeof r);
  return r;
}
F4 splat(btScalar s) { return F4{s, s, s, s}; }
// Lane i of v in every lane.
template <int i>
F4 splat(F4 v) {
  return __builtin_shufflevector(v, v, i, i, i, i);
}
F4 column(const btMatrix3x3& m, int c) { return F4{m[0][c], m[1][c], m[2][c], 0}; }
// Bullet's dot: x products first, then (x + y) + z.
btScalar dot(F4 a, F4 b) {
  F4 p = a * b;
  return (p + splat<1>(p) + splat<2>(p))[0];
}
// As Bullet's vectors store a result: the fourth lane zero.
void store(btVector3& to, F4 v) {
  const I4 xyz = {-1, -1, -1, 0};
  F4 r = reinterpret_cast<F4>(reinterpret_cast<I4>(v) & xyz);
  std::memcpy(to.m_floats, &r, sizeof r);
}

}  // namespace

void ConstraintSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
  if (!ownPasses_) return btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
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

  // Per joint, in registers: the rows written below cannot be taken for the bodies' numbers.
  // The inverse inertia by columns, so that a matrix times a vector is three lane-wise products
  // and two sums: lane i adds m[i][0] x, m[i][1] y and m[i][2] z in Bullet's order.
  const btMatrix3x3& inertiaA = rbA.getInvInertiaTensorWorld();
  const btMatrix3x3& inertiaB = rbB.getInvInertiaTensorWorld();
  const F4 colA[3] = {column(inertiaA, 0), column(inertiaA, 1), column(inertiaA, 2)};
  const F4 colB[3] = {column(inertiaB, 0), column(inertiaB, 1), column(inertiaB, 2)};
  const F4 factorA = lanes(rbA.getAngularFactor());
  const F4 factorB = lanes(rbB.getAngularFactor());
  const F4 invMassA = splat(rbA.getInvMass());
  const F4 invMassB = splat(rbB.getInvMass());
  const btScalar breaking = joint.getBreakingImpulseThreshold();
  // A body's velocity plus its pending impulse, or plus zero (still added: -0 + 0 is +0).
  const F4 zero{};
  const F4 linearA = lanes(rbA.getLinearVelocity()) + (solverA.m_originalBody ? lanes(solverA.m_externalForceImpulse) : zero);
  const F4 angularA = lanes(rbA.getAngularVelocity()) + (solverA.m_originalBody ? lanes(solverA.m_externalTorqueImpulse) : zero);
  const F4 linearB = lanes(rbB.getLinearVelocity()) + (solverB.m_originalBody ? lanes(solverB.m_externalForceImpulse) : zero);
  const F4 angularB = lanes(rbB.getAngularVelocity()) + (solverB.m_originalBody ? lanes(solverB.m_externalTorqueImpulse) : zero);

  for (int j = 0; j < numRows; ++j) {
    btSolverConstraint& r = rows[j];
    if (r.m_upperLimit >= breaking) r.m_upperLimit = breaking;
    if (r.m_lowerLimit <= -breaking) r.m_lowerLimit = -breaking;
    r.m_originalContactPoint = &joint;

    const F4 n1 = lanes(r.m_contactNormal1), r1 = lanes(r.m_relpos1CrossNormal);
    const F4 n2 = lanes(r.m_contactNormal2), r2 = lanes(r.m_relpos2CrossNormal);
    const F4 turnA = colA[0] * splat<0>(r1) + colA[1] * splat<1>(r1) + colA[2] * splat<2>(r1);
    const F4 turnB = colB[0] * splat<0>(r2) + colB[1] * splat<1>(r2) + colB[2] * splat<2>(r2);
    store(r.m_angularComponentA, turnA * factorA);
    store(r.m_angularComponentB, turnB * factorB);

    btScalar sum = dot(n1 * invMassA, n1);
    sum += dot(turnA, r1);
    sum += dot(n2 * invMassB, n2);
    sum += dot(turnB, r2);
    btScalar fsum = btFabs(sum);
    r.m_jacDiagABInv = fsum > SIMD_EPSILON ? btScalar(1.f) / sum : 0.f;

    btScalar vel1Dotn = dot(n1, linearA) + dot(r1, angularA);
    btScalar vel2Dotn = dot(n2, linearB) + dot(r2, angularB);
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
