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
  void reserve(int bodies, int rows);

  // Takes the group as Bullet's setup left it: its bodies' velocity changes and its rows in the
  // order Bullet solves them (its order arrays). The passes then work on Bullet's rows in place
  // (applied impulses, friction limits) and on copies of the velocity changes. Bullet never
  // gives a row the same body twice; a group that does must not come here.
  void load(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& joints,
            const btAlignedObjectArray<int>& jointOrder, btConstraintArray& contacts,
            const btAlignedObjectArray<int>& contactOrder, btConstraintArray& frictions,
            const btAlignedObjectArray<int>& frictionOrder);

  // One pass over the joint rows that still take part in `iteration`, then (when `contactsToo`)
  // over the contact rows and the friction rows, as Bullet's solveSingleIteration does; returns
  // the largest squared residual, as it does.
  btScalar iterate(int iteration, bool contactsToo);

  // Writes the velocity changes back into the group's bodies, where Bullet's finish reads them.
  void store() const;

 private:
  // Four floats in a register: Bullet's vectors are x, y, z and an unused fourth lane. Lane by
  // lane, adding and multiplying these is the same IEEE operation as on single floats.
  typedef float F4 __attribute__((vector_size(16)));

  struct Body {
    F4 dv;  // velocity change, linear
    F4 dw;  // and angular
  };
  struct Factors {
    F4 linear;
    F4 angular;
  };
  struct Row {
    btSolverConstraint* c;  // Bullet's row
    F4 linA, linB;          // an impulse's linear velocity change on each body
    double invJac;          // 1 / jac in double, as Bullet's residual takes it
    int a, b;               // bodies
    bool movesA, movesB;    // not a fixed body: Bullet pushes only these
    bool unitFactors;       // both bodies have linear and angular factors of exactly 1
  };
  // The two bodies of the rows being solved, held in registers while consecutive rows share them
  // (a joint's rows do).
  struct Held {
    Body* bodies;
    int a = -1, b = -1;
    F4 va{}, wa{}, vb{}, wb{};
    void hold(int rowA, int rowB);
    void release();
  };

  void loadRows(std::vector<Row>& rows, btConstraintArray& pool, const btAlignedObjectArray<int>& order);
  template <bool kUpperLimit>
  btScalar solve(Row& row, Held& held) const;

  btAlignedObjectArray<btSolverBody>* group_ = nullptr;
  btConstraintArray* contactPool_ = nullptr;
  std::vector<Body> bodies_;
  std::vector<Factors> factors_;
  std::vector<unsigned char> moves_, unit_;
  std::vector<Row> joints_, contacts_, frictions_;
};

}  // namespace engine
