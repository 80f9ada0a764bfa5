#pragma once
// The rows of one solver group (an island) laid out for the solver's iterations: Bullet's
// sequential impulse passes computed with the same floating-point operations in the same order,
// so the result is the same to the last bit, but without a call through a pointer per row, with
// what a row needs next to it, and with the sums of products done four lanes at a time.
// Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class SolverRows {
 public:
  // Room for this many bodies and rows, so that loading a group allocates nothing.
  void reserve(int bodies, int jointRows, int contactRows, int frictionRows);

  // Copies the group's rows (in the order Bullet solves them: its order arrays) and the bodies'
  // velocity changes as Bullet's setup left them. A friction row's m_frictionIndex names its
  // contact row in `contacts`.
  void load(const btAlignedObjectArray<btSolverBody>& bodies, const btConstraintArray& joints,
            const btAlignedObjectArray<int>& jointOrder, const btConstraintArray& contacts,
            const btAlignedObjectArray<int>& contactOrder, const btConstraintArray& frictions,
            const btAlignedObjectArray<int>& frictionOrder);

  // One pass over the joint rows that still take part in `iteration`, then (when `contactsToo`)
  // over the contact rows and the friction rows, as Bullet's solveSingleIteration does; returns
  // the largest squared residual, as it does.
  btScalar iterate(int iteration, bool contactsToo);

  // Writes the applied impulses, the friction rows' limits and the bodies' velocity changes back
  // where Bullet's finish reads them.
  void store(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& joints, btConstraintArray& contacts,
             btConstraintArray& frictions) const;

 private:
  // Four floats in a register: Bullet's vectors are x, y, z and an unused fourth lane. Lane by
  // lane, adding and multiplying these is the same IEEE operation as on single floats.
  typedef float F4 __attribute__((vector_size(16)));

  struct Body {
    F4 dv;  // velocity change, linear (fourth lane kept zero)
    F4 dw;  // and angular
  };
  struct Factors {
    F4 linear;
    F4 angular;
  };
  struct Row {
    F4 n1, r1, n2, r2;             // the Jacobian: Bullet's m_contactNormal1, m_relpos1CrossNormal, ...
    F4 linA, angA, linB, angB;     // an impulse's velocity change on each body
    double invJac;                 // 1 / jac in double, as Bullet's residual takes it
    btScalar rhs, cfm, jac, lo, hi, applied, friction;
    int a, b;                      // bodies
    int iterations;                // Bullet's m_overrideNumSolverIterations
    int contact;                   // a friction row's contact row (index into contacts_)
    bool movesA, movesB;           // not a fixed body: Bullet pushes only these
    bool unitFactors;              // both bodies have linear and angular factors of exactly 1
  };

  void loadRow(Row& row, const btSolverConstraint& c, const btAlignedObjectArray<btSolverBody>& bodies) const;
  template <bool kUpperLimit>
  btScalar solve(Row& row);

  std::vector<Body> bodies_;
  std::vector<Factors> factors_;
  std::vector<unsigned char> moves_, unit_;
  std::vector<Row> joints_, contacts_, frictions_;
  std::vector<int> jointSlot_, contactSlot_, frictionSlot_;  // row -> Bullet's pool index
  std::vector<int> contactRowOfSlot_;                        // Bullet's pool index -> contact row
};

}  // namespace engine
