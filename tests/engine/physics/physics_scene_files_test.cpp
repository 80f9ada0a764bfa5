// Physics components read from prefab files: bad values are refused, naming object and field.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/scene/scene_loader.h"
#include "physics_scene_fixture.h"

namespace engine::test {
namespace {

using PhysicsFiles = PhysicsScene;

// Each case breaks one rule in one component. Limits are refused when the low one lies above the
// high one, such as 50 over 10 or 30 over -30.
TEST_F(PhysicsFiles, BadFieldsAreRefusedWithTheObjectAndFieldNamed) {
  struct Case {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"({"type": "Rigidbody", "mass": 0})", "/Part: Rigidbody field 'mass'"},
      {R"({"type": "Rigidbody", "drag": -1})", "/Part: Rigidbody field 'drag'"},
      {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "/Part: BoxCollider field 'size'"},
      {R"({"type": "SphereCollider", "radius": -0.5})", "/Part: SphereCollider field 'radius'"},
      {R"({"type": "CapsuleCollider", "direction": 3})", "/Part: CapsuleCollider field 'direction'"},
      {R"({"type": "CharacterJoint", "lowTwistLimit": 50, "highTwistLimit": 10})", "field 'lowTwistLimit'"},
      {R"({"type": "CharacterJoint", "swing1Limit": 400})", "field 'swing1Limit'"},
      {R"({"type": "HingeJoint", "axis": [0, 0, 0]})", "/Part: HingeJoint field 'axis'"},
      {R"({"type": "HingeJoint", "useLimits": true, "limits": {"min": 30, "max": -30}})", "field 'limits'"},
  };
  for (const Case& c : cases) {
    // Only the component text varies; the object around it stays the same, and its name gives the
    // "/Part" path in the expected messages.
    std::string text = std::string(R"({"name": "Part", "components": [)") + c.component + "]}";
    // Counted anew for each case, so a leftover object is blamed on the case that left it.
    std::size_t objectsBefore = engine.objectCount();
    try {
      SceneLoader::build(engine, SceneLoader::parseText(text, "part.json"), engine.activeScene(), nullptr);
      // Reached only when the build accepts the bad value; the failure is recorded and the
      // remaining cases still run.
      ADD_FAILURE() << c.component;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine.objectCount(), objectsBefore);  // nothing of the file is left behind
  }
  // This test makes no objects of its own, so a body here could only come from a refused file.
  EXPECT_EQ(world().bodyCount(), 0);
}

TEST_F(PhysicsFiles, FieldsReadFromAFileReachTheBody) {
  SceneObject& root = engine.loadPrefab(KA_TEST_DATA "/physics/ragdoll.json");
  Rigidbody& rb = *root.getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb.mass(), 0.3f);
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_FLOAT_EQ(rb.angularDrag(), 0.85f);
  auto* knee = engine.findPath("/Ragdoll/LeftUpLeg/LeftLeg")->getComponent<HingeJoint>();
  ASSERT_NE(knee, nullptr);
  // The reference in the file must resolve to the Rigidbody on the parent bone itself.
  EXPECT_EQ(knee->connectedBody.get(), engine.findPath("/Ragdoll/LeftUpLeg")->getComponent<Rigidbody>());
  EXPECT_TRUE(knee->useLimits);
  EXPECT_FLOAT_EQ(knee->limits.max, 90.0f);
  // The checks above read the components straight after loading; those below ask for the body and
  // joint in the physics world, after one step has run.
  engine.frame(kStep);
  EXPECT_TRUE(world().isKinematic(rb.bodyId()));
  EXPECT_FLOAT_EQ(world().mass(rb.bodyId()), 0.3f);
  EXPECT_FALSE(knee->jointId().isNull());
}

}  // namespace
}  // namespace engine::test
