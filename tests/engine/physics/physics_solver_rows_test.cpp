// The solver's own passes over its rows give Bullet's numbers to the last bit: row by row
// against Bullet's scalar row solvers, and whole worlds of ragdolls stepped with Bullet's solver
// and pair table and with the engine's side by side.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/internal/cone_twist_joint.h"
#include "engine/physics/internal/constraint_solver.h"
#include "engine/physics/internal/pair_cache.h"
#include "engine/physics/internal/solver_rows.h"

namespace engine {
namespace {

// Compares bytes, not values, so 0 and -0 count as different and two NaNs with the same bits as
// equal; == would judge both the other way.
bool sameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }
bool sameBits(btScalar a, btScalar b) { return sameBits(&a, &b, sizeof a); }
// Leaves out the fourth float, which btVector3 carries for alignment and which is no part of x, y
// or z.
bool sameXyz(const btVector3& a, const btVector3& b) { return sameBits(a.m_floats, b.m_floats, 3 * sizeof(btScalar)); }

// One set of solver input. Rows name their bodies by index into bodies, and the order arrays hold
// indices into the row pools, so a pass visits joints[jointOrder[j]], not joints[j].
struct Group {
  btAlignedObjectArray<btSolverBody> bodies;
  btConstraintArray joints, contacts, frictions;
  btAlignedObjectArray<int> jointOrder, contactOrder, frictionOrder;
};

// Bodies: 0, 1 and 2 ordinary, 3 kinematic (pushed, but without mass), 4 the group's fixed body
// (no original body); rows of every kind between them, with random numbers.
class RowsAgainstBullet : public ::testing::Test {
 protected:
  // The rigid bodies are in no world: they only supply non-null m_originalBody pointers. Their
  // mass of 1 plays no part, as build() writes the inverse masses itself.
  void SetUp() override {
    shape_ = std::make_unique<btSphereShape>(0.1f);
    for (auto& rb : rigid_) rb = std::make_unique<btRigidBody>(1.0f, nullptr, shape_.get());
  }

  // The same group every time.
  void build(Group& g) {
    // Reseeding makes two calls give equal groups, as long as the draws below keep the same order
    // and number. The group must come in empty, since bodies and rows are appended.
    random_.seed(15);
    for (int i = 0; i < 5; ++i) {
      btSolverBody& s = g.bodies.expandNonInitializing();
      // expandNonInitializing() hands out raw memory, so a field not set below would hold
      // leftovers that can differ between the two groups. The cast keeps the compiler from warning
      // about memset on a class type.
      std::memset(static_cast<void*>(&s), 0, sizeof s);
      s.m_originalBody = i < 4 ? rigid_[i].get() : nullptr;
      s.m_linearFactor = btVector3(1, 1, 1);
      s.m_angularFactor = btVector3(1, 1, 1);
      // Gives 1 / 0.5 = 2, 1 / 1.5 = 0.67 and 1 / 2.5 = 0.4 for bodies 0 to 2, and 0 for bodies 3
      // and 4.
      const btScalar invMass = i == 3 || i == 4 ? 0 : 1 / (0.5f + i);
      s.m_invMass = btVector3(invMass, invMass, invMass);
      if (i < 4) {
        s.m_deltaLinearVelocity = vec(1);
        s.m_deltaAngularVelocity = vec(3);
      }
    }

    // Bodies 3 and 4 each appear both as A and as B, so either side of a row meets a body without
    // mass. The 24 joint rows go through the list three times, the 12 contacts one and a half
    // times.
    const int pairs[][2] = {{0, 1}, {1, 2}, {0, 3}, {2, 4}, {4, 1}, {3, 0}, {1, 0}, {0, 4}};
    for (int j = 0; j < 24; ++j) {
      btSolverConstraint& c = addRow(g, g.joints, pairs[j % 8][0], pairs[j % 8][1]);
      const btScalar limit = 0.2f + std::abs(number(1));
      // Rows 0, 3, 6 and so on are unbounded; the others are clamped at the same random distance,
      // 0.2 to 1.2, on both sides of zero.
      c.m_lowerLimit = j % 3 == 0 ? -SIMD_INFINITY : -limit;
      c.m_upperLimit = j % 3 == 0 ? SIMD_INFINITY : limit;
      // Rows 0, 5, 10, 15 and 20 run in passes 0 to 2 and are skipped from pass 3 on; the others
      // run in all 8 passes.
      c.m_overrideNumSolverIterations = j % 5 == 0 ? 3 : 8;  // rows that stop taking part early
    }
    for (int j = 0; j < 12; ++j) {
      btSolverConstraint& c = addRow(g, g.contacts, pairs[j % 8][0], pairs[j % 8][1]);
      c.m_lowerLimit = 0;
      c.m_upperLimit = 1e10f;
      // If a solver tested this as it does for joints, the row would drop out at once, since 0 >=
      // -7, and the impulses would no longer match Bullet's.
      c.m_overrideNumSolverIterations = -7;  // Bullet leaves it unset in contact and friction rows
      // A contact's impulse may not be negative, as its lower limit is 0. Contacts 0, 4 and 8
      // start from zero, so their friction rows are skipped until the contact itself pushes.
      c.m_appliedImpulse = std::abs(c.m_appliedImpulse) * (j % 4 == 0 ? 0 : 1);
      // c stays valid across this call because the new row goes into another pool. Adding to
      // g.contacts could move its rows and leave c dangling.
      btSolverConstraint& f = addRow(g, g.frictions, c.m_solverBodyIdA, c.m_solverBodyIdB);
      f.m_friction = 0.3f + std::abs(number(0.5f));
      f.m_lowerLimit = -f.m_friction;
      f.m_upperLimit = f.m_friction;
      // Friction row j belongs to contact row j. The limits set above last until the first pass
      // that finds a positive impulse on that contact and derives new ones from it.
      f.m_frictionIndex = j;
      // Like the -7 above, these counts must have no effect: if they were obeyed, odd rows would
      // never run and even rows would run in pass 0 only.
      f.m_overrideNumSolverIterations = j % 2 ? 0 : 1;
    }
    for (int j = 0; j < g.joints.size(); ++j) g.jointOrder.push_back(j);
    for (int j = 0; j < g.contacts.size(); ++j) g.contactOrder.push_back(j);
    for (int j = 0; j < g.frictions.size(); ++j) g.frictionOrder.push_back(j);
  }

  btScalar number(btScalar scale) { return std::uniform_real_distribution<btScalar>(-scale, scale)(random_); }
  btVector3 vec(btScalar scale) { return btVector3(number(scale), number(scale), number(scale)); }

  // Fills a row with random numbers that need not make physical sense, since only the arithmetic
  // on them is compared. The callers then set the limits and whatever else their kind of row
  // needs.
  btSolverConstraint& addRow(Group& g, btConstraintArray& pool, int a, int b) {
    btSolverConstraint& c = pool.expandNonInitializing();
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    c.m_solverBodyIdA = a;
    c.m_solverBodyIdB = b;
    // Bullet gives the fixed side of a contact zero vectors, of a joint its axes.
    const bool zeroA = g.bodies[a].m_originalBody == nullptr && &pool != &g.joints;
    const bool zeroB = g.bodies[b].m_originalBody == nullptr && &pool != &g.joints;
    c.m_contactNormal1 = zeroA ? btVector3(0, 0, 0) : vec(1);
    c.m_relpos1CrossNormal = zeroA ? btVector3(0, 0, 0) : vec(0.5f);
    c.m_contactNormal2 = zeroB ? btVector3(0, 0, 0) : vec(1);
    c.m_relpos2CrossNormal = zeroB ? btVector3(0, 0, 0) : vec(0.5f);
    // Body 3 has an original body, so it gets angular components like an ordinary one: with
    // inverse mass 0 an impulse leaves its linear velocity alone but can still change its spin.
    c.m_angularComponentA = g.bodies[a].m_originalBody ? vec(2) : btVector3(0, 0, 0);
    c.m_angularComponentB = g.bodies[b].m_originalBody ? vec(2) : btVector3(0, 0, 0);
    c.m_jacDiagABInv = 0.05f + number(1) * number(1);
    c.m_rhs = number(3);
    // About half the rows get exactly 0, the rest a value between 0 and 0.02, so the term is
    // compared both absent and present.
    c.m_cfm = number(1) > 0 ? 0 : 0.01f * (1 + number(1));
    c.m_appliedImpulse = number(1);
    c.m_overrideNumSolverIterations = 8;
    return c;
  }

  // Bullet's solveSingleIteration for these modes, calling Bullet's own row solvers.
  btScalar bulletPass(Group& g, int iteration) {
    // The scalar solvers are asked for by name because those Bullet picks by default can be SIMD
    // code, whose last bits may differ.
    btSingleConstraintRowSolver generic = bullet_.getScalarConstraintRowSolverGeneric();
    btSingleConstraintRowSolver lower = bullet_.getScalarConstraintRowSolverLowerLimit();
    btScalar residual = 0;
    for (int j = 0; j < g.joints.size(); ++j) {
      btSolverConstraint& c = g.joints[g.jointOrder[j]];
      if (iteration >= c.m_overrideNumSolverIterations) continue;
      btScalar r = generic(g.bodies[c.m_solverBodyIdA], g.bodies[c.m_solverBodyIdB], c);
      // The residual is the largest squared row result of the pass: results of 0.1 and -0.3 give
      // 0.09.
      residual = btMax(residual, r * r);
    }
    for (int j = 0; j < g.contacts.size(); ++j) {
      btSolverConstraint& c = g.contacts[g.contactOrder[j]];
      // This solver clamps from below only, so the contacts' upper limit of 1e10 plays no part.
      btScalar r = lower(g.bodies[c.m_solverBodyIdA], g.bodies[c.m_solverBodyIdB], c);
      residual = btMax(residual, r * r);
    }
    for (int j = 0; j < g.frictions.size(); ++j) {
      btSolverConstraint& c = g.frictions[g.frictionOrder[j]];
      // Friction runs after all contacts, so total already includes this pass's push. With
      // m_friction 0.5 and total 2 the bounds become -1 and 1. At total 0 the row is skipped, and
      // its limits and impulse stay as they were.
      btScalar total = g.contacts[c.m_frictionIndex].m_appliedImpulse;
      if (total > 0) {
        c.m_lowerLimit = -(c.m_friction * total);
        c.m_upperLimit = c.m_friction * total;
        btScalar r = generic(g.bodies[c.m_solverBodyIdA], g.bodies[c.m_solverBodyIdB], c);
        residual = btMax(residual, r * r);
      }
    }
    return residual;
  }

  std::mt19937 random_;
  std::unique_ptr<btSphereShape> shape_;
  std::unique_ptr<btRigidBody> rigid_[4];
  // Solves no group here; it is only asked for its row solver functions.
  btSequentialImpulseConstraintSolver bullet_;
};

TEST_F(RowsAgainstBullet, EveryPassGivesBulletsImpulsesVelocitiesAndResidualBitForBit) {
  Group bullet, mine;
  build(bullet);
  build(mine);
  // A copy from before the passes. Without the check against it after store(), two groups that
  // nothing had touched would also compare as equal.
  const btVector3 before = mine.bodies[0].m_deltaLinearVelocity;
  SolverRows rows;
  // load() comes before the passes, and the passes run in rising order because their number
  // decides which joint rows still take part. The results are read from mine only after store().
  rows.load(mine.bodies, mine.joints, mine.jointOrder, mine.contacts, mine.contactOrder, mine.frictions, mine.frictionOrder);
  int clampedLow = 0, clampedHigh = 0;
  for (int iteration = 0; iteration < 8; ++iteration) {
    const btScalar want = bulletPass(bullet, iteration);
    const btScalar got = rows.iterate(iteration, true);
    EXPECT_TRUE(sameBits(got, want)) << "residual of pass " << iteration << ": " << got << " against " << want;
    for (int j = 0; j < bullet.joints.size(); ++j) {
      // Exact comparison works because a clamped row takes the limit itself as its impulse. The
      // unbounded rows do not add to the counts, as their impulses stay finite.
      clampedLow += bullet.joints[j].m_appliedImpulse == bullet.joints[j].m_lowerLimit;
      clampedHigh += bullet.joints[j].m_appliedImpulse == bullet.joints[j].m_upperLimit;
    }
  }
  // The rows reach their limits both ways, so both clamps are compared too.
  EXPECT_GT(clampedLow, 0);
  EXPECT_GT(clampedHigh, 0);

  rows.store();
  EXPECT_FALSE(sameXyz(mine.bodies[0].m_deltaLinearVelocity, before)) << "nothing was pushed";
  for (int i = 0; i < mine.bodies.size(); ++i) {
    EXPECT_TRUE(sameXyz(mine.bodies[i].m_deltaLinearVelocity, bullet.bodies[i].m_deltaLinearVelocity)) << "body " << i;
    EXPECT_TRUE(sameXyz(mine.bodies[i].m_deltaAngularVelocity, bullet.bodies[i].m_deltaAngularVelocity)) << "body " << i;
  }
  const btConstraintArray* pools[][2] = {{&mine.joints, &bullet.joints}, {&mine.contacts, &bullet.contacts},
                                         {&mine.frictions, &bullet.frictions}};
  for (const auto& pool : pools) {
    for (int j = 0; j < pool[0]->size(); ++j) {
      EXPECT_TRUE(sameBits((*pool[0])[j].m_appliedImpulse, (*pool[1])[j].m_appliedImpulse)) << "row " << j;
      // The passes rewrite the friction rows' limits, so these belong to the result too and must
      // come back from store().
      EXPECT_TRUE(sameBits((*pool[0])[j].m_lowerLimit, (*pool[1])[j].m_lowerLimit)) << "row " << j;
    }
  }
}

// Pairs only between bodies that may collide (a joint turns its bodies' collisions off), as the
// engine filters them.
struct LinkedBodiesApart final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Both sides are asked because each object keeps its own list of objects to ignore. A callback
    // like this is used in place of Bullet's group and mask test, not on top of it.
    return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
  }
};

// Chains of capsules joined by cone-twist and hinge joints, thrown at a floor and a moving
// kinematic block, in one world with Bullet's solver and pair table and one with the engine's;
// the engine's solver must solve every group itself.
class TwoWorlds {
 public:
  // World 0 gets Bullet's parts and world 1 the engine's. Everything else is built by the same
  // calls in the same order, which gives matching bodies the same index and the same broadphase id
  // in both.
  TwoWorlds(int batchSize, btScalar residualThreshold, bool lockedAxis) {
    for (int w = 0; w < 2; ++w) {
      World& world = worlds_[w];
      world.config = std::make_unique<btDefaultCollisionConfiguration>();
      world.dispatcher = std::make_unique<btCollisionDispatcher>(world.config.get());
      if (w == 0) {
        world.pairs = std::make_unique<btHashedOverlappingPairCache>();
      } else {
        world.pairs = std::make_unique<PairCache>(64);
      }
      // Set before build() adds bodies, since the broadphase can report pairs as soon as a body
      // enters the world.
      world.pairs->setOverlapFilterCallback(&filter_);
      world.broadphase = std::make_unique<btDbvtBroadphase>(world.pairs.get());
      if (w == 0) {
        world.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
      } else {
        auto solver = std::make_unique<ConstraintSolver>();
        solver->reserve(64, 64);
        world.solver = std::move(solver);
      }
      world.world = std::make_unique<btDiscreteDynamicsWorld>(world.dispatcher.get(), world.broadphase.get(),
                                                              world.solver.get(), world.config.get());
      world.world->getSolverInfo().m_numIterations = 8;
      // With 1, Bullet hands each island to the solver alone; with a larger value it gathers small
      // islands into one group until the batch is full.
      world.world->getSolverInfo().m_minimumSolverBatchSize = batchSize;
      // Passes end early once the residual is no greater than this.
      world.world->getSolverInfo().m_leastSquaresResidualThreshold = residualThreshold;
      build(world);
      // A body turning about one axis only: its group goes to Bullet's own iterations.
      if (lockedAxis) world.bodies[7]->setAngularFactor(btVector3(0, 1, 0));
    }
  }

  void step() {
    for (World& w : worlds_) {
      // Fires at steps 30, 120, 210, 300 and 390, on bodies 2, 1, 0, 6 and 5. The step count is
      // kept per world, so both worlds get the same push at the same step.
      if (w.steps % 90 == 30) w.bodies[w.steps % 7]->applyCentralImpulse(btVector3(0, 6, 40));
      // A kinematic body is moved through its motion state, which Bullet reads during the step to
      // work out the block's velocity.
      w.kinematic->getMotionState()->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                                   btVector3(2 * std::sin(0.03f * w.steps), 0.3f, 0)));
      // With 0 substeps Bullet takes one step of exactly 0.02 s and keeps no leftover time for the
      // next call.
      w.world->stepSimulation(0.02f, 0, 0.02f);
      ++w.steps;
    }
  }

  // The same pairs in the same order in both tables.
  bool samePairs() const {
    const btBroadphasePairArray& a = worlds_[0].pairs->getOverlappingPairArray();
    const btBroadphasePairArray& b = worlds_[1].pairs->getOverlappingPairArray();
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
      // Proxies are separate objects in each world, so their ids are compared. Order counts as
      // well, because the order of pairs decides the order of contacts and with it the order of
      // rows.
      if (a[i].m_pProxy0->m_uniqueId != b[i].m_pProxy0->m_uniqueId || a[i].m_pProxy1->m_uniqueId != b[i].m_pProxy1->m_uniqueId)
        return false;
    }
    return true;
  }

  // Every body the same to the bit in both worlds.
  bool same(int& differing) const {
    // differing is written only when a body differs, so the caller has to give it a starting
    // value.
    for (std::size_t i = 0; i < worlds_[0].bodies.size(); ++i) {
      const btRigidBody& a = *worlds_[0].bodies[i];
      const btRigidBody& b = *worlds_[1].bodies[i];
      const btTransform& ta = a.getWorldTransform();
      const btTransform& tb = b.getWorldTransform();
      bool equal = sameXyz(ta.getOrigin(), tb.getOrigin()) && sameXyz(a.getLinearVelocity(), b.getLinearVelocity()) &&
                   sameXyz(a.getAngularVelocity(), b.getAngularVelocity());
      for (int r = 0; r < 3; ++r) equal = equal && sameXyz(ta.getBasis()[r], tb.getBasis()[r]);
      if (!equal) {
        differing = static_cast<int>(i);
        return false;
      }
    }
    return true;
  }

  int iterationsUsed(int w) const {
    // Bullet overwrites this figure with every group it solves, so it tells the passes of the last
    // one. The cast also needs ConstraintSolver to derive from Bullet's sequential solver.
    return static_cast<const btSequentialImpulseConstraintSolver&>(*worlds_[w].solver).m_analyticsData.m_numIterationsUsed;
  }
  const ConstraintSolver& engineSolver() const { return static_cast<const ConstraintSolver&>(*worlds_[1].solver); }
  int awake() const {
    int n = 0;
    // Counts in Bullet's world only. The kinematic block is not in bodies; it stays awake for good
    // and would hide that the chains have gone to sleep.
    for (const auto* b : worlds_[0].bodies) n += b->isActive();
    return n;
  }

 private:
  // The order of the members matters: they are destroyed from the last to the first, so joints go
  // before the bodies they link, bodies before their motion states and shapes, and the world
  // before its solver, broadphase and dispatcher.
  struct World {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btHashedOverlappingPairCache> pairs;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> owned;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btRigidBody*> bodies;  // the dynamic ones
    btRigidBody* kinematic = nullptr;
    int steps = 0;

    // Runs while all members are still alive. Constraints are removed first, because removing one
    // also takes it off the lists kept by its two bodies.
    ~World() {
      for (auto& j : joints) world->removeConstraint(j.get());
      for (auto& b : owned) world->removeRigidBody(b.get());
    }
  };

  static btRigidBody* add(World& w, btCollisionShape* shape, btScalar mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 makes a static body, which keeps zero inertia.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    w.motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
    w.owned.push_back(std::make_unique<btRigidBody>(mass, w.motions.back().get(), shape, inertia));
    btRigidBody* body = w.owned.back().get();
    w.world->addRigidBody(body);
    return body;
  }

  static void build(World& w) {
    w.shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 1, 20)));
    add(w, w.shapes.back().get(), 0, btVector3(0, -1, 0));
    w.shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.3f, 0.5f)));
    // The block's half height is 0.3, so at y = 0.3 it stands on the floor, whose top is at y = 0.
    w.kinematic = add(w, w.shapes.back().get(), 0, btVector3(0, 0.3f, 0));
    w.kinematic->setCollisionFlags(w.kinematic->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Keeps the block from falling asleep, after which Bullet would stop reading its motion state.
    w.kinematic->setActivationState(DISABLE_DEACTIVATION);
    w.shapes.push_back(std::make_unique<btCapsuleShape>(0.08f, 0.3f));
    btCollisionShape* capsule = w.shapes.back().get();
    for (int chain = 0; chain < 3; ++chain) {
      btRigidBody* previous = nullptr;
      for (int link = 0; link < 5; ++link) {
        // Chain 2, link 4 starts at x = -1.5 + 3 = 1.5, y = 0.6 + 2 + 0.6 = 3.2 and z = 0.4. The
        // body's index in bodies is 5 * chain + link.
        const btVector3 at(-1.5f + 1.5f * chain, 0.6f + 0.5f * link + 0.3f * chain, 0.1f * link);
        btRigidBody* body = add(w, capsule, 1.0f + 0.2f * link, at);
        body->setDamping(0.05f, 0.1f);
        w.bodies.push_back(body);
        if (previous) {
          // Links are 0.5 apart in height, so the two anchors meet in y. In z they start 0.1
          // apart, so the joints have an error to correct from the first step.
          const btTransform up(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0));
          const btTransform down(btQuaternion::getIdentity(), btVector3(0, -0.25f, 0));
          // Links 1 and 3 get cone-twist joints, links 2 and 4 hinges. Both worlds use the same
          // joint classes, so a difference between them comes from the solver or the pair table.
          if (link % 2) {
            // The engine's own cone-twist joint in one chain, Bullet's in the others.
            auto cone = chain == 2 ? std::make_unique<ConeTwistJoint>(*previous, *body, up, down)
                                   : std::make_unique<btConeTwistConstraint>(*previous, *body, up, down);
            cone->setLimit(0.6f, 0.6f, 0.4f);
            w.joints.push_back(std::move(cone));
          } else {
            auto hinge = std::make_unique<btHingeConstraint>(*previous, *body, btVector3(0, 0.25f, 0),
                                                             btVector3(0, -0.25f, 0), btVector3(1, 0, 0), btVector3(1, 0, 0));
            hinge->setLimit(-0.5f, 1.2f);
            w.joints.push_back(std::move(hinge));
          }
          // true turns off collisions between the two linked bodies, which is what
          // LinkedBodiesApart reads.
          w.world->addConstraint(w.joints.back().get(), true);
        }
        previous = body;
      }
    }
  }

  LinkedBodiesApart filter_;
  World worlds_[2];
};

struct WorldCase {
  const char* name;
  int batchSize;
  btScalar residualThreshold;
  bool lockedAxis = false;
};

class SolverAgainstBullet : public ::testing::TestWithParam<WorldCase> {};

TEST_P(SolverAgainstBullet, RagdollWorldsStepTheSameToTheLastBit) {
  TwoWorlds worlds(GetParam().batchSize, GetParam().residualThreshold, GetParam().lockedAxis);
  int earlyStops = 0, awakeSteps = 0;
  for (int step = 0; step < 400; ++step) {
    // The checks in this loop are ASSERTs, because after the first difference the worlds drift
    // apart and later steps would tell nothing new.
    worlds.step();
    int differing = -1;
    ASSERT_TRUE(worlds.same(differing)) << "body " << differing << " differs after step " << step;
    ASSERT_EQ(worlds.iterationsUsed(1), worlds.iterationsUsed(0)) << "step " << step;
    ASSERT_TRUE(worlds.samePairs()) << "step " << step;
    // 8 is the m_numIterations set in TwoWorlds; the two must change together.
    earlyStops += worlds.iterationsUsed(0) < 8;
    awakeSteps += worlds.awake() > 0;
  }
  // Sleeping worlds would agree trivially, so more than 300 of the 400 steps must have a moving
  // chain.
  EXPECT_GT(awakeSteps, 300);
  // A step with an awake chain has at least one group to solve, so the count of groups cannot be
  // below the count of such steps.
  EXPECT_GE(worlds.engineSolver().groupsOnOwnRows(), awakeSteps);
  if (GetParam().lockedAxis) {
    EXPECT_GT(worlds.engineSolver().groupsOnBulletsRows(), 0);
  } else {
    EXPECT_EQ(worlds.engineSolver().groupsOnBulletsRows(), 0) << "the engine's solver left groups to Bullet";
  }
  if (GetParam().residualThreshold > 0) {
    EXPECT_GT(earlyStops, 0) << "no group stopped before its last pass";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverAgainstBullet,
                         ::testing::Values(WorldCase{"IslandsOneByOne", 1, 0}, WorldCase{"IslandsBatched", 128, 0},
                                           WorldCase{"StoppingOnASmallResidual", 1, 1e-3f},
                                           WorldCase{"ABodyWithALockedAxis", 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
