#include "engine/physics/solver_rows.h"

#include <cstring>

namespace engine {

namespace {

using F4 = float __attribute__((vector_size(16)));

// x, y and z of a Bullet vector, the fourth lane zero (Bullet's vectors leave it unspecified).
F4 xyz(const btVector3& v) {
  F4 r;
  std::memcpy(&r, v.m_floats, sizeof r);
  r[3] = 0;
  return r;
}

bool isOne(const btVector3& v) { return v.x() == 1 && v.y() == 1 && v.z() == 1; }

F4 splat(btScalar s) { return F4{s, s, s, s}; }

// The four sums Bullet's row solver forms, p.x*q.x + p.y*q.y + p.z*q.z with the additions in
// that order (btVector3::dot), of the lane products p*q given in P, Q, R and S: lane 0 of the
// result is P's sum, lane 1 Q's, lane 2 R's, lane 3 S's.
F4 sums(F4 p, F4 q, F4 r, F4 s) {
  const F4 pq01 = __builtin_shufflevector(p, q, 0, 4, 1, 5);  // p.x q.x p.y q.y
  const F4 rs01 = __builtin_shufflevector(r, s, 0, 4, 1, 5);
  const F4 pq2 = __builtin_shufflevector(p, q, 2, 6, 3, 7);   // p.z q.z . .
  const F4 rs2 = __builtin_shufflevector(r, s, 2, 6, 3, 7);
  const F4 x = __builtin_shufflevector(pq01, rs01, 0, 1, 4, 5);
  const F4 y = __builtin_shufflevector(pq01, rs01, 2, 3, 6, 7);
  const F4 z = __builtin_shufflevector(pq2, rs2, 0, 1, 4, 5);
  return (x + y) + z;
}

void storeXyz(btVector3& to, F4 v) {
  // Bullet's own updates leave the fourth lane alone.
  to.setX(v[0]);
  to.setY(v[1]);
  to.setZ(v[2]);
}

}  // namespace

void SolverRows::reserve(int bodies, int jointRows, int contactRows, int frictionRows) {
  bodies_.reserve(bodies);
  factors_.reserve(bodies);
  moves_.reserve(bodies);
  unit_.reserve(bodies);
  joints_.reserve(jointRows);
  jointSlot_.reserve(jointRows);
  contacts_.reserve(contactRows);
  contactSlot_.reserve(contactRows);
  contactRowOfSlot_.reserve(contactRows);
  frictions_.reserve(frictionRows);
  frictionSlot_.reserve(frictionRows);
}

void SolverRows::loadRow(Row& row, const btSolverConstraint& c, const btAlignedObjectArray<btSolverBody>& bodies) const {
  const int a = c.m_solverBodyIdA;
  const int b = c.m_solverBodyIdB;
  row.n1 = xyz(c.m_contactNormal1);
  row.r1 = xyz(c.m_relpos1CrossNormal);
  row.n2 = xyz(c.m_contactNormal2);
  row.r2 = xyz(c.m_relpos2CrossNormal);
  // Bullet forms these anew for every row it solves, from values that do not change meanwhile.
  row.linA = row.n1 * xyz(bodies[a].m_invMass);
  row.angA = xyz(c.m_angularComponentA);
  row.linB = row.n2 * xyz(bodies[b].m_invMass);
  row.angB = xyz(c.m_angularComponentB);
  row.invJac = 1. / c.m_jacDiagABInv;
  row.rhs = c.m_rhs;
  row.cfm = c.m_cfm;
  row.jac = c.m_jacDiagABInv;
  row.lo = c.m_lowerLimit;
  row.hi = c.m_upperLimit;
  row.applied = c.m_appliedImpulse;
  row.friction = c.m_friction;
  row.a = a;
  row.b = b;
  row.iterations = c.m_overrideNumSolverIterations;
  row.contact = -1;
  row.movesA = moves_[a];
  row.movesB = moves_[b];
  row.unitFactors = unit_[a] && unit_[b];
}

void SolverRows::load(const btAlignedObjectArray<btSolverBody>& bodies, const btConstraintArray& joints,
                      const btAlignedObjectArray<int>& jointOrder, const btConstraintArray& contacts,
                      const btAlignedObjectArray<int>& contactOrder, const btConstraintArray& frictions,
                      const btAlignedObjectArray<int>& frictionOrder) {
  const int n = bodies.size();
  bodies_.resize(n);
  factors_.resize(n);
  moves_.resize(n);
  unit_.resize(n);
  for (int i = 0; i < n; ++i) {
    const btSolverBody& s = bodies[i];
    bodies_[i] = {xyz(s.m_deltaLinearVelocity), xyz(s.m_deltaAngularVelocity)};
    factors_[i] = {xyz(s.m_linearFactor), xyz(s.m_angularFactor)};
    // Bullet pushes only bodies with an original body; the others (the group's static bodies)
    // keep the velocity change setup gave them.
    moves_[i] = s.m_originalBody != nullptr;
    // Multiplying by factors of exactly 1 changes nothing, so such bodies skip it.
    unit_[i] = !moves_[i] || (isOne(s.m_linearFactor) && isOne(s.m_angularFactor));
  }

  joints_.resize(joints.size());
  jointSlot_.resize(joints.size());
  for (int j = 0; j < joints.size(); ++j) {
    jointSlot_[j] = jointOrder[j];
    loadRow(joints_[j], joints[jointOrder[j]], bodies);
  }
  contacts_.resize(contacts.size());
  contactSlot_.resize(contacts.size());
  contactRowOfSlot_.resize(contacts.size());
  for (int j = 0; j < contacts.size(); ++j) {
    contactSlot_[j] = contactOrder[j];
    contactRowOfSlot_[contactOrder[j]] = j;
    loadRow(contacts_[j], contacts[contactOrder[j]], bodies);
  }
  frictions_.resize(frictions.size());
  frictionSlot_.resize(frictions.size());
  for (int j = 0; j < frictions.size(); ++j) {
    const btSolverConstraint& c = frictions[frictionOrder[j]];
    frictionSlot_[j] = frictionOrder[j];
    loadRow(frictions_[j], c, bodies);
    frictions_[j].contact = contactRowOfSlot_[c.m_frictionIndex];
  }
}

// Bullet's scalar row solver (gResolveSingleConstraintRowGeneric_scalar_reference, and its
// lower-limit twin), step for step.
template <bool kUpperLimit>
btScalar SolverRows::solve(Row& row) {
  const Body& a = bodies_[row.a];
  const Body& b = bodies_[row.b];
  const F4 dots = sums(row.n1 * a.dv, row.r1 * a.dw, row.n2 * b.dv, row.r2 * b.dw);
  const F4 velocities = dots + __builtin_shufflevector(dots, dots, 1, 0, 3, 2);
  const btScalar deltaVel1Dotn = velocities[0];  // n1.dv + r1.dw
  const btScalar deltaVel2Dotn = velocities[2];  // n2.dv + r2.dw

  btScalar deltaImpulse = row.rhs - row.applied * row.cfm;
  deltaImpulse -= deltaVel1Dotn * row.jac;
  deltaImpulse -= deltaVel2Dotn * row.jac;
  const btScalar sum = row.applied + deltaImpulse;
  if (sum < row.lo) {
    deltaImpulse = row.lo - row.applied;
    row.applied = row.lo;
  } else if (kUpperLimit && sum > row.hi) {
    deltaImpulse = row.hi - row.applied;
    row.applied = row.hi;
  } else {
    row.applied = sum;
  }

  // Body A is pushed before B's velocity is read again: a row of a body with itself sees A's push.
  const F4 impulse = splat(deltaImpulse);
  if (row.unitFactors) {
    if (row.movesA) {
      Body& pushed = bodies_[row.a];
      pushed.dv += row.linA * impulse;
      pushed.dw += row.angA * impulse;
    }
    if (row.movesB) {
      Body& pushed = bodies_[row.b];
      pushed.dv += row.linB * impulse;
      pushed.dw += row.angB * impulse;
    }
  } else {
    // Bullet's internalApplyImpulse: (linear * impulse) * linear factor, angular * (impulse * angular factor).
    if (row.movesA) {
      Body& pushed = bodies_[row.a];
      pushed.dv += row.linA * impulse * factors_[row.a].linear;
      pushed.dw += row.angA * (impulse * factors_[row.a].angular);
    }
    if (row.movesB) {
      Body& pushed = bodies_[row.b];
      pushed.dv += row.linB * impulse * factors_[row.b].linear;
      pushed.dw += row.angB * (impulse * factors_[row.b].angular);
    }
  }
  return btScalar(double(deltaImpulse) * row.invJac);
}

btScalar SolverRows::iterate(int iteration, bool contactsToo) {
  btScalar leastSquaresResidual = 0.f;
  for (Row& row : joints_) {
    if (iteration < row.iterations) {
      const btScalar residual = solve<true>(row);
      leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
    }
  }
  if (!contactsToo) return leastSquaresResidual;
  for (Row& row : contacts_) {
    const btScalar residual = solve<false>(row);
    leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
  }
  for (Row& row : frictions_) {
    const btScalar totalImpulse = contacts_[row.contact].applied;
    if (totalImpulse > btScalar(0)) {
      row.lo = -(row.friction * totalImpulse);
      row.hi = row.friction * totalImpulse;
      const btScalar residual = solve<true>(row);
      leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
    }
  }
  return leastSquaresResidual;
}

void SolverRows::store(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& joints, btConstraintArray& contacts,
                       btConstraintArray& frictions) const {
  for (std::size_t j = 0; j < joints_.size(); ++j) joints[jointSlot_[j]].m_appliedImpulse = joints_[j].applied;
  for (std::size_t j = 0; j < contacts_.size(); ++j) contacts[contactSlot_[j]].m_appliedImpulse = contacts_[j].applied;
  for (std::size_t j = 0; j < frictions_.size(); ++j) {
    btSolverConstraint& c = frictions[frictionSlot_[j]];
    c.m_appliedImpulse = frictions_[j].applied;
    c.m_lowerLimit = frictions_[j].lo;
    c.m_upperLimit = frictions_[j].hi;
  }
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (!moves_[i]) continue;
    btSolverBody& s = bodies[static_cast<int>(i)];
    storeXyz(s.m_deltaLinearVelocity, bodies_[i].dv);
    storeXyz(s.m_deltaAngularVelocity, bodies_[i].dw);
  }
}

}  // namespace engine
