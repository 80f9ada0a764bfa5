#include "engine/physics/internal/solver_rows.h"

#include <cstring>

// These passes follow Bullet 3.24's solver in single precision line by line; another version or
// double-precision floats would need them re-checked against it.
static_assert(BT_BULLET_VERSION == 324, "written against Bullet 3.24");
static_assert(sizeof(btScalar) == sizeof(float), "written for Bullet in single precision");

namespace engine {

namespace {

using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

// All four lanes of a Bullet vector as they are: only the x, y and z lanes of what is computed
// from them are used.
F4 load4(const btVector3& v) {
  F4 r;
  std::memcpy(&r, v.m_floats, sizeof r);
  return r;
}

bool isOne(const btVector3& v) { return v.x() == 1 && v.y() == 1 && v.z() == 1; }

F4 splat(btScalar s) { return F4{s, s, s, s}; }

float allBits() {
  const unsigned bits = 0xffffffffu;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Lanes where `mask` is clear become +0.
F4 masked(F4 v, F4 mask) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & reinterpret_cast<I4>(mask)); }

// x, y and z of four vectors, each in a register of four lanes (p, q, r, s).
void transpose(F4 p, F4 q, F4 r, F4 s, F4& x, F4& y, F4& z) {
  const F4 pq01 = __builtin_shufflevector(p, q, 0, 4, 1, 5);  // p.x q.x p.y q.y
  const F4 rs01 = __builtin_shufflevector(r, s, 0, 4, 1, 5);
  const F4 pq2 = __builtin_shufflevector(p, q, 2, 6, 3, 7);  // p.z q.z . .
  const F4 rs2 = __builtin_shufflevector(r, s, 2, 6, 3, 7);
  x = __builtin_shufflevector(pq01, rs01, 0, 1, 4, 5);
  y = __builtin_shufflevector(pq01, rs01, 2, 3, 6, 7);
  z = __builtin_shufflevector(pq2, rs2, 0, 1, 4, 5);
}

}  // namespace

void SolverRows::reserve(int bodies, int rows) {
  bodies_.reserve(bodies);
  moves_.reserve(bodies);
  joints_.storage.reserve(rows);
  contacts_.storage.reserve(rows);
  frictions_.storage.reserve(rows);
}

bool SolverRows::unitFactors(const btAlignedObjectArray<btSolverBody>& bodies) {
  for (int i = 0; i < bodies.size(); ++i) {
    if (bodies[i].m_originalBody && !(isOne(bodies[i].m_linearFactor) && isOne(bodies[i].m_angularFactor))) return false;
  }
  return true;
}

void SolverRows::loadRows(RowList& rows, btConstraintArray& pool, const btAlignedObjectArray<int>& order) {
  if (rows.storage.size() < static_cast<std::size_t>(pool.size())) rows.storage.resize(pool.size());
  rows.count = pool.size();
  for (int j = 0; j < pool.size(); ++j) {
    btSolverConstraint& c = pool[order[j]];
    Row& row = rows.storage[j];
    const int a = c.m_solverBodyIdA;
    const int b = c.m_solverBodyIdB;
    transpose(load4(c.m_contactNormal1), load4(c.m_relpos1CrossNormal), load4(c.m_contactNormal2),
              load4(c.m_relpos2CrossNormal), row.jx, row.jy, row.jz);
    // Bullet forms the linear parts anew for every row it solves, from values that do not change
    // meanwhile.
    transpose(load4(c.m_contactNormal1) * load4((*group_)[a].m_invMass), load4(c.m_angularComponentA),
              load4(c.m_contactNormal2) * load4((*group_)[b].m_invMass), load4(c.m_angularComponentB), row.kx, row.ky,
              row.kz);
    const float on = allBits(), off = 0;
    const float ma = moves_[a] ? on : off;
    const float mb = moves_[b] ? on : off;
    row.moves = F4{ma, ma, mb, mb};
    row.c = &c;
    row.invJac = 1. / c.m_jacDiagABInv;
    row.a = a;
    row.b = b;
  }
}

void SolverRows::load(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& joints,
                      const btAlignedObjectArray<int>& jointOrder, btConstraintArray& contacts,
                      const btAlignedObjectArray<int>& contactOrder, btConstraintArray& frictions,
                      const btAlignedObjectArray<int>& frictionOrder) {
  group_ = &bodies;
  contactPool_ = &contacts;
  const int n = bodies.size();
  if (bodies_.size() < static_cast<std::size_t>(n)) {
    bodies_.resize(n);
    moves_.resize(n);
  }
  bodyCount_ = n;
  for (int i = 0; i < n; ++i) {
    const btSolverBody& s = bodies[i];
    const btVector3& v = s.m_deltaLinearVelocity;
    const btVector3& w = s.m_deltaAngularVelocity;
    bodies_[i] = {{v.x(), w.x(), v.y(), w.y(), v.z(), w.z(), 0, 0}};
    // Bullet pushes only bodies with an original body; the others (the group's static bodies)
    // keep the velocity change setup gave them.
    moves_[i] = s.m_originalBody != nullptr;
  }
  loadRows(joints_, joints, jointOrder);
  loadRows(contacts_, contacts, contactOrder);
  loadRows(frictions_, frictions, frictionOrder);
}

__attribute__((always_inline)) inline void SolverRows::Held::hold(int rowA, int rowB) {
  if (rowA == a && rowB == b) return;
  release();
  a = rowA;
  b = rowB;
  F4 a01, a23, b01, b23;
  std::memcpy(&a01, bodies[a].lanes, sizeof a01);
  std::memcpy(&a23, bodies[a].lanes + 4, sizeof a23);
  std::memcpy(&b01, bodies[b].lanes, sizeof b01);
  std::memcpy(&b23, bodies[b].lanes + 4, sizeof b23);
  x = __builtin_shufflevector(a01, b01, 0, 1, 4, 5);
  y = __builtin_shufflevector(a01, b01, 2, 3, 6, 7);
  z = __builtin_shufflevector(a23, b23, 0, 1, 4, 5);
}

__attribute__((always_inline)) inline void SolverRows::Held::release() {
  if (a < 0) return;
  const F4 zero{};
  const F4 a01 = __builtin_shufflevector(x, y, 0, 1, 4, 5);
  const F4 a23 = __builtin_shufflevector(z, zero, 0, 1, 4, 5);
  const F4 b01 = __builtin_shufflevector(x, y, 2, 3, 6, 7);
  const F4 b23 = __builtin_shufflevector(z, zero, 2, 3, 4, 5);
  std::memcpy(bodies[a].lanes, &a01, sizeof a01);
  std::memcpy(bodies[a].lanes + 4, &a23, sizeof a23);
  std::memcpy(bodies[b].lanes, &b01, sizeof b01);
  std::memcpy(bodies[b].lanes + 4, &b23, sizeof b23);
}

// Bullet's scalar row solver (gResolveSingleConstraintRowGeneric_scalar_reference, and its
// lower-limit twin), step for step, on the held bodies.
template <bool kUpperLimit>
__attribute__((always_inline)) inline btScalar SolverRows::solve(Row& row, Held& held) const {
  btSolverConstraint& c = *row.c;
  // Lane by lane n1.dv, r1.dw, n2.dv, r2.dw, each as btVector3::dot adds: (x + y) + z.
  const F4 dots = (row.jx * held.x + row.jy * held.y) + row.jz * held.z;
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

  // Bullet's internalApplyImpulse on each body it pushes; a fixed body's lanes get +0 added,
  // which leaves its (zero) velocity change as it is.
  const F4 impulse = splat(deltaImpulse);
  held.x += masked(row.kx * impulse, row.moves);
  held.y += masked(row.ky * impulse, row.moves);
  held.z += masked(row.kz * impulse, row.moves);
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
  for (int i = 0; i < bodyCount_; ++i) {
    if (!moves_[i]) continue;
    btSolverBody& s = (*group_)[i];
    // x, y and z only: Bullet's own updates leave the fourth lane alone.
    const float* l = bodies_[i].lanes;
    s.m_deltaLinearVelocity.setX(l[0]);
    s.m_deltaAngularVelocity.setX(l[1]);
    s.m_deltaLinearVelocity.setY(l[2]);
    s.m_deltaAngularVelocity.setY(l[3]);
    s.m_deltaLinearVelocity.setZ(l[4]);
    s.m_deltaAngularVelocity.setZ(l[5]);
  }
}

}  // namespace engine
