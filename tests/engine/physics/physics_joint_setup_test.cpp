// The solver's joint setup gives every joint row Bullet's numbers to the last bit: the same world
// stepped by Bullet's solver and by the engine's moves the same, with joints of every setting the
// setup reads (a joint to the world, one that breaks, one switched off, one with its own
// iteration count and feedback, a body that turns less about two of its axes).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/internal/cone_twist_joint.h"
#include "engine/physics/internal/constraint_solver.h"

namespace engine {
namespace {

// Runs two identical Bullet worlds in lockstep, one with Bullet's sequential impulse solver and
// one with the engine's, and requires equal results after each step. JointWorld builds the same
// bodies and joints around whichever solver it is given, which leaves the solver as the only
// difference. The test gives both worlds the same blows and stops at the first mismatch, as an
// error would spread to later steps. sameBits compares the raw bytes of x, y and z and leaves out
// the unused fourth component, so even 0 and -0 count as different.
bool sameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(&a.x(), &b.x(), 3 * sizeof(btScalar)) == 0;
}

// The order of the members matters. The dispatcher and the world keep pointers to members declared
// above them, which are therefore built earlier and destroyed later.
struct JointWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  std::unique_ptr<btConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btCapsuleShape capsule{0.06f, 0.3f};
  btBoxShape floorShape{btVector3(10, 1, 10)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  // The elbow joint holds a pointer to this, and the solver writes the joint's forces here.
  btJointFeedback feedback;

  explicit JointWorld(std::unique_ptr<btConstraintSolver> s) : solver(std::move(s)) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
    world->getSolverInfo().m_numIterations = 8;
    world->setGravity({0, -9.81f, 0});
    add(0, &floorShape, {0, -1, 0});
    // These are bodies 1 to 6, with masses from 1 to 2.5. The drop of 0.4 between neighbours
    // matches two pivots of 0.2 each, but the shifts of 0.1 in x and 0.05 in z leave the joints an
    // error to correct from the first step.
    for (int i = 0; i < 6; ++i) add(1 + 0.3f * i, &capsule, {0.1f * i, 2.5f - 0.4f * i, 0.05f * i});
    btRigidBody& floor = *bodies[0];
    auto b = [&](int i) -> btRigidBody& { return *bodies[i]; };
    const btTransform up(btQuaternion::getIdentity(), {0, 0.2f, 0});
    const btTransform down(btQuaternion::getIdentity(), {0, -0.2f, 0});
    // Hung from the world (Bullet's fixed body stands in for the other side).
    auto pin = std::make_unique<ConeTwistJoint>(b(1), up);
    pin->setLimit(0.5f, 0.5f, 0.3f);
    joints.push_back(std::move(pin));
    auto elbow = std::make_unique<btHingeConstraint>(b(1), b(2), btVector3(0, -0.2f, 0), btVector3(0, 0.2f, 0),
                                                     btVector3(1, 0, 0), btVector3(1, 0, 0));
    elbow->setLimit(-0.3f, 1.0f);
    // More than the world's 8 iterations, so the solver has to go on with this joint after the
    // others are finished.
    elbow->setOverrideNumSolverIterations(14);
    elbow->setJointFeedback(&feedback);
    joints.push_back(std::move(elbow));
    // Breaks under the first jolt, and is skipped from then on.
    auto weak = std::make_unique<ConeTwistJoint>(b(2), b(3), down, up);
    weak->setBreakingImpulseThreshold(0.5f);
    // This becomes joints[2], the index at which the test looks for the break.
    joints.push_back(std::move(weak));
    auto off = std::make_unique<btConeTwistConstraint>(b(3), b(4), down, up);
    // With this joint off, nothing links bodies 3 and 4: the upper part hangs from the world, the
    // lower part is tied to the floor.
    off->setEnabled(false);
    joints.push_back(std::move(off));
    auto knee = std::make_unique<ConeTwistJoint>(b(4), b(5), down, up);
    knee->setLimit(0.2f, 0.6f, 0.1f);
    joints.push_back(std::move(knee));
    // Tied to the static floor.
    auto anchor = std::make_unique<btHingeConstraint>(b(6), floor, btVector3(0, -0.2f, 0), btVector3(0.5f, 1, 0),
                                                      btVector3(0, 0, 1), btVector3(0, 0, 1));
    joints.push_back(std::move(anchor));
    // The flag stops the two bodies of a joint from colliding with each other.
    for (auto& j : joints) world->addConstraint(j.get(), true);
    b(5).setAngularFactor(btVector3(0.5f, 1, 0.25f));
    b(3).setLinearVelocity({3, 0, 1});
    b(5).setAngularVelocity({0, 20, 4});
  }

  // Mass 0 makes a static body, which keeps zero inertia. There is no motion state, so the
  // starting place comes from the construction info.
  void add(btScalar mass, btCollisionShape* shape, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    // A sleeping body would drop out of the solver, and the later steps would compare nothing new.
    if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(bodies.back().get());
  }

  // Bodies and joints are destroyed before the world, which holds plain pointers to them, so they
  // are taken out first. Joints go before the bodies they refer to.
  ~JointWorld() {
    for (auto& j : joints) world->removeConstraint(j.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
};

TEST(JointSetup, EveryKindOfJointMovesAsUnderBulletsOwnSolver) {
  JointWorld bullet(std::make_unique<btSequentialImpulseConstraintSolver>());
  auto engineSolver = std::make_unique<ConstraintSolver>();
  engineSolver->reserve(16, 16);
  JointWorld engine(std::move(engineSolver));
  bool broke = false;
  for (int step = 0; step < 300; ++step) {
    for (JointWorld* w : {&bullet, &engine}) {
      // Hits body 2, which the weak joint holds, at steps 10, 85, 160 and 235.
      if (step % 75 == 10) w->bodies[2]->applyCentralImpulse({0, 8, -6});
      // With 0 as the substep limit Bullet advances by exactly the time given, in one step and
      // without interpolation.
      w->world->stepSimulation(0.02f, 0, 0.02f);
    }
    // Body 0 is the static floor and does not move.
    for (std::size_t i = 1; i < bullet.bodies.size(); ++i) {
      const btRigidBody& a = *bullet.bodies[i];
      const btRigidBody& b = *engine.bodies[i];
      bool same = sameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()) &&
                  sameBits(a.getLinearVelocity(), b.getLinearVelocity()) &&
                  sameBits(a.getAngularVelocity(), b.getAngularVelocity());
      for (int r = 0; r < 3; ++r) same = same && sameBits(a.getWorldTransform().getBasis()[r], b.getWorldTransform().getBasis()[r]);
      ASSERT_TRUE(same) << "body " << i << " differs after step " << step;
    }
    ASSERT_TRUE(sameBits(bullet.feedback.m_appliedForceBodyA, engine.feedback.m_appliedForceBodyA)) << "step " << step;
    ASSERT_EQ(bullet.joints[2]->isEnabled(), engine.joints[2]->isEnabled()) << "step " << step;
    // Remembers the break, because two worlds in which the weak joint held would also agree and
    // leave that case untested.
    broke = broke || !bullet.joints[2]->isEnabled();
  }
  EXPECT_TRUE(broke) << "the weak joint held";
}

}  // namespace
}  // namespace engine
