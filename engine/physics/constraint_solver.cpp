#include "engine/physics/constraint_solver.h"

#include <algorithm>

namespace engine {

namespace {
// A body in a pile touches the floor and a few neighbours: a handful of manifolds of up to four
// points each. Joints take up to six rows (a hinge five, a cone-twist up to six).
constexpr int kContactsPerBody = 8;
constexpr int kRowsPerJoint = 6;
}  // namespace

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
}

}  // namespace engine
