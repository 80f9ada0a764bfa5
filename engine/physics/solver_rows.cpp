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

// All four lanes as they are: only x, y and z of what is computed from them is used.
F4 load4(const btVector3& v) {
  F4 r;
  std::memcpy(&r, v.m_floats, sizeof r);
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

void SolverRows::reserve(int bodies, int rows) {
  bodies_.reserve(bodies);
  factors_.reserve(bodies);
  moves_.reserve(bodies);
  unit_.reserve(bodies);
  joints_.reserve(rows);
  contacts_.reserve(rows);
  frictions_.reserve(rows);
}

void SolverRows::loadRows(std::vector<Row>& rows, btConstraintArray& pool, const btAlignedObjectArray<int>& order) {
  rows.resize(pool.size());
  for (int j = 0; j < pool.size(); ++j) {
    btSolverConstraint& c = pool[order[j]];
    Row& row = rows[j];
    const int a = c.m_solverBodyIdA;
    const int b = c.m_solverBodyIdB;
    row.c = &c;
    // Bullet forms these anew for every row it solves, from values that do not change meanwhile.
    row.linA = xyz(c.m_contactNormal1) * xyz((*group_)[a].m_invMass);
    row.linB = xyz(c.m_contactNormal2) * xyz((*group_)[b].m_invMass);
    row.invJac = 1. / c.m_jacDiagABInv;
    row.a = a;
    row.b = b;
    row.movesA = moves_[a];
    row.movesB = moves_[b];
    row.unitFactors = unit_[a] && unit_[b];
  }
}

void SolverRows::load(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& joints,
                      const btAlignedObjectArray<int>& jointOrder, btConstraintArray& contacts,
                      const btAlignedObjectArray<int>& contactOrder, btConstraintArray& frictions,
                      const btAlignedObjectArray<int>& frictionOrder) {
  group_ = &bodies;
  contactPool_ = &contacts;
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
  loadRows(joints_, joints, jointOrder);
  loadRows(contacts_, contacts, contactOrder);
  loadRows(frictions_, frictions, frictionOrder);
}

void SolverRows::Held::hold(int rowA, int rowB) {
  if (rowA == a && rowB == b) return;
  release();
  a = rowA;
  b = rowB;
  va = bodies[a].dv;
  wa = bodies[a].dw;
  vb = bodies[b].dv;
  wb = bodies[b].dw;
}

void SolverRows::Held::release() {
  if (a < 0) return;
  bodies[a] = {va, wa};
  bodies[b] = {vb, wb};
}

// Bullet's scalar row solver (gResolveSingleConstraintRowGeneric_scalar_reference, and its
// lower-limit twin), step for step, on the held bodies.
template <bool kUpperLimit>
__attribute__((always_inline)) inline btScalar SolverRows::solve(Row& row, Held& held) const {
  btSolverConstraint& c = *row.c;
  const F4 dots = sums(load4(c.m_contactNormal1) * held.va, load4(c.m_relpos1CrossNormal) * held.wa,
                       load4(c.m_contactNormal2) * held.vb, load4(c.m_relpos2CrossNormal) * held.wb);
  const F4 velocities = dots + __builtin_shufflevector(dots, dots, 1, 0, 3, 2);
  const btScalar deltaVel1Dotn = velocities[0];  // n1.dv + r1.dw
  const btScalar deltaVel2Dotn = velocities[2];  // n2.dv + r2.dw

  const btScalar applied = c.m_appliedImpulse;
  btScalar deltaImpulse = c.m_rhs - applied * c.m_cfm;
  deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
  deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
  const btScalar sum = applied + deltaImpulse;
  if (sum < c.m_lowerLimit) {
    deltaImpulse = c.m_lowerLimit - applied;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (kUpperLimit && sum > c.m_upperLimit) {
    deltaImpulse = c.m_upperLimit - applied;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }

  const F4 impulse = splat(deltaImpulse);
  if (row.unitFactors) {
    if (row.movesA) {
      held.va += row.linA * impulse;
      held.wa += load4(c.m_angularComponentA) * impulse;
    }
    if (row.movesB) {
      held.vb += row.linB * impulse;
      held.wb += load4(c.m_angularComponentB) * impulse;
    }
  } else {
    // Bullet's internalApplyImpulse: (linear * impulse) * linear factor, angular * (impulse * angular factor).
    if (row.movesA) {
      held.va += row.linA * impulse * factors_[row.a].linear;
      held.wa += load4(c.m_angularComponentA) * (impulse * factors_[row.a].angular);
    }
    if (row.movesB) {
      held.vb += row.linB * impulse * factors_[row.b].linear;
      held.wb += load4(c.m_angularComponentB) * (impulse * factors_[row.b].angular);
    }
  }
  return btScalar(double(deltaImpulse) * row.invJac);
}

btScalar SolverRows::iterate(int iteration, bool contactsToo) {
  Held held{bodies_.data()};
  btScalar leastSquaresResidual = 0.f;
  for (Row& row : joints_) {
    if (iteration < row.c->m_overrideNumSolverIterations) {
      held.hold(row.a, row.b);
      const btScalar residual = solve<true>(row, held);
      leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
    }
  }
  if (contactsToo) {
    for (Row& row : contacts_) {
      held.hold(row.a, row.b);
      const btScalar residual = solve<false>(row, held);
      leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
    }
    for (Row& row : frictions_) {
      btSolverConstraint& c = *row.c;
      const btScalar totalImpulse = (*contactPool_)[c.m_frictionIndex].m_appliedImpulse;
      if (totalImpulse > btScalar(0)) {
        c.m_lowerLimit = -(c.m_friction * totalImpulse);
        c.m_upperLimit = c.m_friction * totalImpulse;
        held.hold(row.a, row.b);
        const btScalar residual = solve<true>(row, held);
        leastSquaresResidual = btMax(leastSquaresResidual, residual * residual);
      }
    }
  }
  held.release();
  return leastSquaresResidual;
}

void SolverRows::store() const {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (!moves_[i]) continue;
    btSolverBody& s = (*group_)[static_cast<int>(i)];
    storeXyz(s.m_deltaLinearVelocity, bodies_[i].dv);
    storeXyz(s.m_deltaAngularVelocity, bodies_[i].dw);
  }
}

}  // namespace engine
