#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

// A handle kept past its body's end is the caller's misuse: the operation does nothing, and the
// first use of each stale handle is reported with what the body was for.
TEST(PhysicsStaleHandle, IsReportedOnceWithTheBodysNameAndDoesNothing) {
  PhysicsWorld world;
  std::vector<std::string> said;
  world.setMisuseReporter([&](const std::string& what) { said.push_back(what); });
  BodyId body = world.createBody({.position = {0, 1, 0}, .mass = 1, .shapes = {ShapeDef::sphere(0.1f)},
                                  .name = "/Level_1/Bob_1/Hips"});
  BodyId other = world.createBody({.position = {2, 1, 0}, .mass = 1, .shapes = {ShapeDef::sphere(0.1f)}});
  ASSERT_TRUE(world.destroyBody(body));
  world.setPose(body, {5, 5, 5}, Quat{});
  world.addImpulse(body, {0, 10, 0});
  EXPECT_EQ(world.position(body), Vec3{});
  ASSERT_EQ(said.size(), 1u) << "once per stale handle, not per use";
  EXPECT_EQ(said[0], "physics: a stale body handle was used (/Level_1/Bob_1/Hips, destroyed)");
  EXPECT_EQ(world.position(other), (Vec3{2, 1, 0})) << "the live body is untouched";

  world.position(BodyId{});
  world.position(BodyId{999, 1});
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[1], "physics: an operation was given a null body handle");
  EXPECT_EQ(said[2], "physics: an operation was given a bad body handle");
}

}  // namespace
