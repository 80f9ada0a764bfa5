// Joints: a ragdoll holds together and within its limits; joined bodies ignore each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

using test::kDt;
using test::Ragdoll;

// Checks that joints keep their pivots together, keep angles near their limits and switch off
// collision between the bodies they join. worldFrame carries a joint's frame from a body's space
// into the world; for a joint that holds perfectly, the frames of its two sides share one
// position. pivotGap and maxPivotGap measure how far that fails, and the ragdoll test also reads
// hinge and cone angles from the same frames. The other tests cover a door on a post, two
// overlapping boxes and refused definitions.
JointFrame worldFrame(const PhysicsWorld& world, BodyId body, const JointFrame& local) {
  Pose p = world.pose(body);
  return {p.position + p.rotation * local.position, p.rotation * local.rotation};
}

float pivotGap(const PhysicsWorld& world, const Ragdoll& r, const test::RagdollJoint& j) {
  return distance(worldFrame(world, r.bodies[j.a], j.frameA).position, worldFrame(world, r.bodies[j.b], j.frameB).position);
}

// The largest gap of the ragdoll's joints, or 0 if it has none.
float maxPivotGap(const PhysicsWorld& world, const Ragdoll& r) {
  float gap = 0;
  for (const auto& j : r.joints) gap = std::max(gap, pivotGap(world, r, j));
  return gap;
}

TEST(PhysicsJoints, RagdollHoldsTogetherWithinItsLimitsUnderAHardImpulse) {
  PhysicsWorld world;
  test::makeFloor(world);
  Ragdoll r = test::makeRagdoll(world, {0, 0.3f, 0});
  test::run(world, 0.5f);
  EXPECT_LT(maxPivotGap(world, r), 0.04f) << "settled (the layout starts up to 0.1 m off at the shoulders)";
  // Taken after the ragdoll has settled, so the fall from its starting height does not count as
  // movement by the blow.
  Vec3 pelvisBefore = world.position(r.bodies[test::kPelvis]);

  // Hard blows: 25 m/s to the pelvis, 18 m/s to the light head, 12 m/s to a forearm. Bullet
  // corrects joint drift over a few steps, so a flung head stretches its neck for a moment.
  world.addImpulse(r.bodies[test::kPelvis], {25, 10, 5});
  world.addImpulse(r.bodies[test::kHead], {-15, 0, 10});
  world.addImpulse(r.bodies[test::kLeftLowerArm], {0, 0, -12});
  float worstGap = 0;
  for (int i = 0; i < 100; ++i) {
    world.step(kDt);
    // Measured at each step, since a joint may open under the blow and close again before the end.
    // On the way 0.25 m is allowed, at rest only 0.03 m.
    worstGap = std::max(worstGap, maxPivotGap(world, r));
  }

  EXPECT_GT(distance(world.position(r.bodies[test::kPelvis]), pelvisBefore), 0.5f) << "the impulse moved it";
  EXPECT_LT(worstGap, 0.25f) << "no joint tore apart on the way";
  for (BodyId b : r.bodies) {
    Vec3 p = world.position(b);
    ASSERT_TRUE(test::isFinite(p));
    EXPECT_GT(p.y, -0.05f) << "nothing sank through the floor";
    EXPECT_LT(world.speed(b), 5.0f) << "nothing is flying off";
  }
  // Degrees. A loaded hinge at its limit gives a little (Bullet's joints are not perfectly stiff
  // at the world's 8 solver iterations); frames in the wrong space or limits in the wrong unit
  // give far more.
  const float tolerance = 10.0f;
  // The tilt between the two hinge axes gets more room than the angle about them.
  const float axisTolerance = 20.0f;
  for (const auto& j : r.joints) {
    EXPECT_LT(pivotGap(world, r, j), 0.03f) << "joint " << j.a << "-" << j.b;
    JointFrame fa = worldFrame(world, r.bodies[j.a], j.frameA);
    JointFrame fb = worldFrame(world, r.bodies[j.b], j.frameB);
    if (j.hinge) {
      // Same angle as Bullet's hinge: B's y axis measured in A's x/y plane about the z axis.
      Vec3 xa = fa.rotation * Vec3::right(), ya = fa.rotation * Vec3::up(), yb = fb.rotation * Vec3::up();
      EXPECT_LT(angleBetween(fa.rotation * Vec3::forward(), fb.rotation * Vec3::forward()), axisTolerance)
          << "hinge " << j.a << "-" << j.b << " axes apart";
      // With B's y axis along A's y axis this is atan2(0, 1) = 0 degrees; along A's x axis it is
      // atan2(1, 0) = 90. The order of the arguments sets the sign that the lower and upper limits
      // are compared with.
      float angle = std::atan2(dot(yb, xa), dot(yb, ya)) * kRadToDeg;
      EXPECT_GE(angle, j.lowerDegrees - tolerance) << "hinge " << j.a << "-" << j.b;
      EXPECT_LE(angle, j.upperDegrees + tolerance) << "hinge " << j.a << "-" << j.b;
    } else {
      // The cone's angle lies between the two x axes. A twist about x leaves it unchanged, so
      // twist is not checked here.
      float swing = angleBetween(fa.rotation * Vec3::right(), fb.rotation * Vec3::right());
      EXPECT_LE(swing, j.swingDegrees + tolerance) << "cone " << j.a << "-" << j.b;
    }
  }
}

TEST(PhysicsJoints, HingeOnAStaticPostTurnsOnlyAboutItsAxisAndWithinItsLimits) {
  for (bool limited : {true, false}) {
    PhysicsWorld world{{.gravity = {0, 0, 0}}};
    BodyId post = world.createBody({.mass = 0, .shapes = {ShapeDef::sphere(0.05f)}});
    // The door spans x = 0 to 1, so the post sits partly inside its edge. They do not push each
    // other apart, because joined bodies ignore each other.
    BodyId door = world.createBody({.position = {0.5f, 0, 0}, .angularDamping = 0, .shapes = {ShapeDef::box({0.5f, 1, 0.05f})}});
    // The door's pivot at -0.5 in its own space lies at 0.5 - 0.5 = 0 in the world, right on the
    // post, so the joint starts without error.
    world.createHingeJoint({.bodyA = post,
                            .bodyB = door,
                            .frameA = JointFrame::hinge({0, 0, 0}, Vec3::up()),
                            .frameB = JointFrame::hinge({-0.5f, 0, 0}, Vec3::up()),
                            .useLimits = limited,
                            .lowerDegrees = -30,
                            .upperDegrees = 30});
    // Pushes the free edge, 0.5 from the door's centre, so the blow turns the door as well as
    // moving it.
    world.addImpulseAtPoint(door, {0, 0, 2}, {1, 0, 0});
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
      world.step(kDt);
      Quat q = world.rotation(door);
      // The door starts unrotated, so the angle between its x axis and the world's is how far it
      // has opened, without the direction.
      widest = std::max(widest, angleBetween(q * Vec3::right(), Vec3::right()));
      EXPECT_LT(angleBetween(q * Vec3::up(), Vec3::up()), 2.0f) << "it turns about the hinge axis only";
      EXPECT_LT(distance(world.position(door) + q * Vec3{-0.5f, 0, 0}, {0, 0, 0}), 0.05f) << "it stays on its pivot";
    }
    if (limited) {
      EXPECT_GT(widest, 25.0f);
      EXPECT_LT(widest, 36.0f) << "a fast swing overshoots the soft limit a little";
    } else {
      // The same push carries the free door past 90 degrees, so in the other round it was the
      // limit that stopped it.
      EXPECT_GT(widest, 90.0f);
    }
  }
}

TEST(PhysicsJoints, JoinedBodiesIgnoreEachOtherUntilTheJointGoes) {
  PhysicsWorld world{{.gravity = {0, 0, 0}}};
  // Two overlapping boxes joined at the middle of their overlap.
  BodyId a = world.createBody({.position = {0, 0, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  BodyId b = world.createBody({.position = {0.6f, 0, 0}, .shapes = {ShapeDef::box({0.5f, 0.5f, 0.5f})}});
  // Both pivots lie at x = 0.3, since 0.6 - 0.3 = 0.3. The boxes overlap from 0.1 to 0.5, so a
  // contact between them would show as a push.
  JointId j = world.createConeTwistJoint({.bodyA = a, .bodyB = b, .frameA = {{0.3f, 0, 0}}, .frameB = {{-0.3f, 0, 0}}});
  test::run(world, 0.5f);
  EXPECT_NEAR(distance(world.position(a), world.position(b)), 0.6f, 0.01f);
  EXPECT_TRUE(world.contactsBegun().empty());

  ASSERT_TRUE(world.destroyJoint(j));
  EXPECT_FALSE(world.isValid(j));
  test::run(world, 0.5f);
  // Just touching would put the centres 1 m apart; 0.95 allows a little overlap to remain.
  EXPECT_GT(distance(world.position(a), world.position(b)), 0.95f) << "they push apart once free";
}

TEST(PhysicsJoints, BadJointDefinitionsAreRefused) {
  PhysicsWorld world;
  BodyId a = world.createBody({.shapes = {ShapeDef::sphere(0.2f)}});
  // Destroyed before use, so the joint gets an id that once named a body but no longer does.
  BodyId gone = world.createBody({.shapes = {ShapeDef::sphere(0.2f)}});
  world.destroyBody(gone);
  EXPECT_THROW(world.createHingeJoint({.bodyA = a, .bodyB = gone}), std::invalid_argument);
  EXPECT_THROW(world.createHingeJoint({.bodyA = a, .bodyB = a}), std::invalid_argument);
  BodyId b = world.createBody({.shapes = {ShapeDef::sphere(0.2f)}});
  EXPECT_THROW(world.createHingeJoint({.bodyA = a, .bodyB = b, .lowerDegrees = 10, .upperDegrees = -10}), std::invalid_argument);
  EXPECT_THROW(world.createConeTwistJoint({.bodyA = a, .bodyB = b, .swing1Degrees = -5}), std::invalid_argument);
  // A refused definition leaves nothing behind: none of the four attempts counts as a joint.
  EXPECT_EQ(world.jointCount(), 0);
}

}  // namespace
}  // namespace engine
