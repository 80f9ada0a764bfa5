// The closed-form capsule contacts: the surface points, normals and distances Bullet's general
// solver would give, and a capsule that rests on and bounces off a floor through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/physics/internal/capsule_contacts.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/test_ragdoll.h"

namespace engine {
namespace {

void expectNear(const btVector3& got, const btVector3& want, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x(), want.x(), tolerance) << what;
  EXPECT_NEAR(got.y(), want.y(), tolerance) << what;
  EXPECT_NEAR(got.z(), want.z(), tolerance) << what;
}

struct CapsuleBoxCase {
  const char* name;
  btVector3 a, b;  // the capsule's segment, in the box's frame
  btScalar radius;
  btVector3 point, normal;
  btScalar distance;
};

TEST(CapsuleContacts, CapsuleAgainstBoxGivesTheNearestOrDeepestSurfacePoint) {
  const btVector3 half(1, 0.5f, 2);
  const CapsuleBoxCase cases[] = {
      {"standing above the top face", {0.3f, 1.0f, 0}, {0.3f, 2.0f, 0}, 0.1f, {0.3f, 0.5f, 0}, {0, 1, 0}, 0.4f},
      {"lying across the top face, touching", {-3, 0.6f, 1}, {3, 0.6f, 1}, 0.1f, {0, 0.5f, 1}, {0, 1, 0}, 0},
      {"tilted, its low end sunk into the top", {0.2f, 0.4f, 0}, {0.2f, 1.4f, 1}, 0.05f, {0.2f, 0.5f, 0}, {0, 1, 0},
       -0.15f},
      {"past an edge: nearest the edge", {1.5f, 1.0f, 0}, {1.5f, 2.0f, 0.5f}, 0.2f, {1, 0.5f, 0}, {0.7071068f, 0.7071068f, 0},
       std::sqrt(0.5f) - 0.2f},
      {"through the box: out by the nearest face", {0.9f, 0, -1}, {0.9f, 0, 1}, 0.05f, {1, 0, -1}, {1, 0, 0}, -0.15f},
  };
  for (const CapsuleBoxCase& c : cases) {
    SurfaceContact got = capsuleBoxContact(c.a, c.b, c.radius, half);
    EXPECT_NEAR(got.distance, c.distance, 1e-4f) << c.name;
    // The search stops within 1e-5 of the segment's length; at a face's rim that tilts the normal.
    expectNear(got.normalOnSecond, c.normal, c.name, 1e-3f);
    // Along a face the nearest point is any of a line; only its height is fixed.
    if (std::string_view(c.name).find("lying") != std::string_view::npos)
      EXPECT_NEAR(got.pointOnSecond.y(), c.point.y(), 1e-4f) << c.name;
    else if (std::string_view(c.name).find("through") != std::string_view::npos)
      EXPECT_NEAR(got.pointOnSecond.x(), c.point.x(), 1e-4f) << c.name;
    else
      expectNear(got.pointOnSecond, c.point, c.name);
  }
}

TEST(CapsuleContacts, SphereAgainstCapsuleIsMeasuredFromTheAxis) {
  const btVector3 a(0, 0, 0), b(0, 1, 0);
  SurfaceContact beside = sphereCapsuleContact({0.5f, 0.5f, 0}, 0.2f, a, b, 0.1f);
  expectNear(beside.pointOnSecond, {0.1f, 0.5f, 0}, "beside");
  expectNear(beside.normalOnSecond, {1, 0, 0}, "beside");
  EXPECT_NEAR(beside.distance, 0.2f, 1e-5f);

  SurfaceContact beyondTheEnd = sphereCapsuleContact({0, 1.25f, 0}, 0.2f, a, b, 0.1f);
  expectNear(beyondTheEnd.normalOnSecond, {0, 1, 0}, "beyond the end");
  EXPECT_NEAR(beyondTheEnd.distance, -0.05f, 1e-5f);

  SurfaceContact onTheAxis = sphereCapsuleContact({0, 0.5f, 0}, 0.2f, a, b, 0.1f);
  EXPECT_NEAR(onTheAxis.normalOnSecond.length(), 1, 1e-5f);
  EXPECT_NEAR(onTheAxis.normalOnSecond.y(), 0, 1e-5f) << "out sideways";
  EXPECT_NEAR(onTheAxis.distance, -0.3f, 1e-5f);
}

TEST(CapsuleContacts, ACapsuleDroppedOnAFloorComesToRestOnItsSurface) {
  struct Drop {
    Quat tilt;
    float restingHeight;  // of the centre: 0.4 on its end, 0.1 on its side
  };
  for (Drop drop : {Drop{Quat::identity(), 0.4f}, Drop{Quat::euler(90, 0, 0), 0.1f}, Drop{Quat::euler(30, 0, 20), 0.1f}}) {
    PhysicsWorld world;
    test::makeFloor(world);
    BodyId capsule = world.createBody(
        {.position = {0, 2, 0}, .rotation = drop.tilt, .mass = 1, .shapes = {ShapeDef::capsule(0.1f, 0.6f)}});
    for (int i = 0; i < 300; ++i) world.step(test::kDt);
    // Upright it lands on its end and stays; tilted it falls over and lies on its side.
    EXPECT_NEAR(world.pose(capsule).position.y, drop.restingHeight, 0.02f);
    float deepest = 0;
    for (const auto& o : world.staticOverlaps()) deepest = std::max(deepest, o.depth);
    EXPECT_LT(deepest, 0.02f);
  }
}

}  // namespace
}  // namespace engine
