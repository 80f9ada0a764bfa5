// The cone-twist joint that measures its angles once per step moves a swinging pair exactly as
// Bullet's own joint does, bit for bit, through its swing and twist limits.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/internal/cone_twist_joint.h"

namespace engine {
namespace {

// A bare world with two capsules hung from a joint: the upper one pinned to the world by its own
// joint, the lower one flung sideways and spun about its length so that it swings past the cone
// and twists past its range.
struct SwingingPair {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btCapsuleShape shape{0.05f, 0.3f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  template <typename Joint>
  SwingingPair(Joint*, float swing1, float swing2, float twist) {
    world.setGravity({0, -9.81f, 0});
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    for (float y : {1.0f, 0.6f}) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
      info.m_startWorldTransform.setOrigin({0, y, 0});
      bodies.push_back(std::make_unique<btRigidBody>(info));
      bodies.back()->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(bodies.back().get());
    }
    btRigidBody& upper = *bodies[0];
    btRigidBody& lower = *bodies[1];
    // The twist axis (the frames' x) along the capsules.
    btTransform down(btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI));
    btTransform top = down, bottom = down, lowerTop = down;
    top.setOrigin({0, 0.2f, 0});
    bottom.setOrigin({0, -0.2f, 0});
    lowerTop.setOrigin({0, 0.2f, 0});
    auto pin = std::make_unique<Joint>(upper, top);
    pin->setLimit(swing1, swing2, twist);
    auto knee = std::make_unique<Joint>(upper, lower, bottom, lowerTop);
    knee->setLimit(swing1, swing2, twist);
    for (auto* j : {static_cast<btTypedConstraint*>(pin.get()), static_cast<btTypedConstraint*>(knee.get())})
      world.addConstraint(j, true);
    joints.push_back(std::move(pin));
    joints.push_back(std::move(knee));
    lower.setLinearVelocity({4, 0, 1.5f});
    lower.setAngularVelocity({2, 30, -5});
  }
  // The world is a member declared before the bodies, so it would be destroyed after them and
  // read their broadphase handles: take the joints and bodies out of it first.
  ~SwingingPair() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  SwingingPair(const SwingingPair&) = delete;
  SwingingPair& operator=(const SwingingPair&) = delete;

  std::vector<btScalar> state() const {
    std::vector<btScalar> s;
    for (const auto& b : bodies) {
      const btTransform& t = b->getCenterOfMassTransform();
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s.push_back(t.getBasis()[r][c]);
      for (int c = 0; c < 3; ++c) s.push_back(t.getOrigin()[c]);
      for (int c = 0; c < 3; ++c) s.push_back(b->getLinearVelocity()[c]);
      for (int c = 0; c < 3; ++c) s.push_back(b->getAngularVelocity()[c]);
    }
    return s;
  }
  btConeTwistConstraint& knee() { return static_cast<btConeTwistConstraint&>(*joints[1]); }
};

bool sameBits(const std::vector<btScalar>& a, const std::vector<btScalar>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(btScalar)) == 0;
}

struct Limits {
  const char* name;
  float swing1, swing2, twist;
};

TEST(ConeTwistJoint, SwingsExactlyAsBulletsJointThroughItsLimits) {
  // Radians: an elliptic cone with a twist range, a round cone with no twist at all (both
  // measured by the joint itself), a hinge-like joint (one swing locked) and a joint with every
  // angle locked, which Bullet measures and solves otherwise.
  const Limits cases[] = {
      {"elliptic cone, twist range", 0.6f, 0.3f, 0.4f},
      {"round cone, twist locked", 0.5f, 0.5f, 0.0f},
      {"one swing locked", 0.0f, 0.7f, 0.3f},
      {"every angle locked", 0.0f, 0.0f, 0.0f},
  };
  for (const Limits& l : cases) {
    SCOPED_TRACE(l.name);
    SwingingPair plain(static_cast<btConeTwistConstraint*>(nullptr), l.swing1, l.swing2, l.twist);
    SwingingPair once(static_cast<ConeTwistJoint*>(nullptr), l.swing1, l.swing2, l.twist);
    int swingLimited = 0, twistLimited = 0;
    for (int step = 0; step < 400; ++step) {
      plain.world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
      once.world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
      ASSERT_TRUE(sameBits(plain.state(), once.state())) << "the motions part at step " << step;
      if (step % 100 == 99)
        for (SwingingPair* p : {&plain, &once}) p->bodies[1]->applyCentralImpulse({-3, 1, 2});
      swingLimited += plain.knee().isPastSwingLimit();
      twistLimited += plain.knee().getSolveTwistLimit();
    }
    EXPECT_GT(swingLimited, 10) << "the swing reached its limit";
    EXPECT_GT(twistLimited, 10) << "the twist reached its limit";
  }
}

TEST(ConeTwistJoint, RowsAskedForWithoutACountFirstAreMeasuredAfresh) {
  // A solver that asks for the rows twice, or moves the bodies between count and rows, gets rows
  // of the bodies as they stand, not the ones measured for the count.
  SwingingPair once(static_cast<ConeTwistJoint*>(nullptr), 0.3f, 0.3f, 0.2f);
  SwingingPair plain(static_cast<btConeTwistConstraint*>(nullptr), 0.3f, 0.3f, 0.2f);
  for (int step = 0; step < 30; ++step) {
    once.world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
    plain.world.stepSimulation(1.0f / 50, 0, 1.0f / 50);
  }
  ASSERT_TRUE(sameBits(plain.state(), once.state()));
  auto rows = [](btTypedConstraint& joint, bool count) {
    std::vector<btSolverConstraint> r(6);
    std::memset(static_cast<void*>(r.data()), 0, r.size() * sizeof(btSolverConstraint));
    btTypedConstraint::btConstraintInfo1 info1;
    if (count) joint.getInfo1(&info1);
    btTypedConstraint::btConstraintInfo2 info2{};
    info2.fps = 50;
    info2.erp = 0.2f;
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_J1linearAxis = r[0].m_contactNormal1;
    info2.m_J1angularAxis = r[0].m_relpos1CrossNormal;
    info2.m_J2linearAxis = r[0].m_contactNormal2;
    info2.m_J2angularAxis = r[0].m_relpos2CrossNormal;
    info2.m_constraintError = &r[0].m_rhs;
    info2.cfm = &r[0].m_cfm;
    info2.m_lowerLimit = &r[0].m_lowerLimit;
    info2.m_upperLimit = &r[0].m_upperLimit;
    joint.getInfo2(&info2);
    return r;
  };
  auto sameRows = [](const std::vector<btSolverConstraint>& a, const std::vector<btSolverConstraint>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(btSolverConstraint)) == 0;
  };
  btTypedConstraint& knee = *once.joints[1];
  btTypedConstraint& plainKnee = *plain.joints[1];
  EXPECT_TRUE(sameRows(rows(knee, true), rows(plainKnee, true))) << "count, then rows";
  EXPECT_TRUE(sameRows(rows(knee, false), rows(plainKnee, false))) << "rows again, no count";
  // Count, then turn the lower body before the rows: they follow the body.
  btTypedConstraint::btConstraintInfo1 info1;
  knee.getInfo1(&info1);
  for (SwingingPair* p : {&once, &plain}) {
    btTransform t = p->bodies[1]->getCenterOfMassTransform();
    t.setRotation(btQuaternion(btVector3(1, 0, 0), 0.9f) * t.getRotation());
    p->bodies[1]->setCenterOfMassTransform(t);
  }
  EXPECT_TRUE(sameRows(rows(knee, false), rows(plainKnee, true))) << "rows after the body moved";
}

}  // namespace
}  // namespace engine
