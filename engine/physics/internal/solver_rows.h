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
  // gives a row the same body twice, and the engine sets no body's linear or angular factor: a
  // group with either must not come here (see unitFactors).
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

  // Whether every body Bullet pushes has linear and angular factors of exactly 1, which
  // multiply nothing then.
  static bool unitFactors(const btAlignedObjectArray<btSolverBody>& bodies);

 private:
  // Four floats in a register. Lane by lane, adding and multiplying these is the same IEEE
  // operation as on single floats.
  typedef float F4 __attribute__((vector_size(16)));

  // A body's velocity changes by axis: {dv.x, dw.x, dv.y, dw.y, dv.z, dw.z, 0, 0}, so that a
  // row's two bodies go into three registers of x, y and z lanes each.
  struct alignas(16) Body {
    float lanes[8];
  };
  // A row with its vectors turned into lanes: lane 0 the first body's linear part, 1 its angular
  // part, 2 and 3 the second body's.
  struct Row {
    F4 jx, jy, jz;          // Bullet's m_contactNormal1, m_relpos1CrossNormal, m_contactNormal2, m_relpos2CrossNormal
    F4 kx, ky, kz;          // an impulse's velocity change: contactNormal * inverse mass, m_angularComponentA/B
    F4 moves;               // all bits set in the lanes of a body Bullet pushes (not a fixed one)
    btSolverConstraint* c;  // Bullet's row
    double invJac;          // 1 / jac in double, as Bullet's residual takes it
    int a, b;               // bodies
  };
  // The two bodies of the rows being solved, held in registers while consecutive rows share them
  // (a joint's rows do).
  struct Held {
    Body* bodies;
    int a = -1, b = -1;
    F4 x{}, y{}, z{};
    void hold(int rowA, int rowB);
    void release();
  };

  // A group's rows, in storage that only grows: a group does not pay for clearing what the last
  // one left.
  struct RowList {
    std::vector<Row> storage;
    int count = 0;
    Row* begin() { return storage.data(); }
    Row* end() { return storage.data() + count; }
  };

  void loadRows(RowList& rows, btConstraintArray& pool, const btAlignedObjectArray<int>& order);
  template <bool kUpperLimit>
  btScalar solve(Row& row, Held& held) const;

  btAlignedObjectArray<btSolverBody>* group_ = nullptr;
  btConstraintArray* contactPool_ = nullptr;
  std::vector<Body> bodies_;  // as many as the group has, then what the last groups left
  std::vector<unsigned char> moves_;
  int bodyCount_ = 0;
  RowList joints_, contacts_, frictions_;
};

}  // namespace engine
