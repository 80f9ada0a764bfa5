/*
 * Gives each test its own engine with physics installed and steps it in frames of 0.02 s. The
 * helpers add boxes to that engine, run() advances it so that physics acts on them, and tests then
 * read transforms, ray hits or the world itself. GoogleTest builds a new fixture object per test,
 * so no scene carries over.
 */
#pragma once
// A run with only the physics components installed, and helpers to build small scenes in code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

namespace engine::test {

// Records every first-contact call it receives.
class ContactRecorder : public Component {
 public:
  std::vector<Collision> calls;
  void onCollisionEnter(const Collision& c) override { calls.push_back(c); }
};

class PhysicsScene : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.02;

  PhysicsScene() {
    registerPhysicsTypes(engine.registry());
    installPhysics(engine);
  }

  PhysicsSystem& system() { return PhysicsSystem::of(engine); }
  PhysicsWorld& world() { return system().world(); }

  // Frames of exactly one fixed step each.
  void run(double seconds) {
    // Rounded, not truncated: 0.02 has no exact binary form, and a quotient just under a whole
    // number would lose a frame.
    int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) engine.frame(kStep);
  }

  // Without a Rigidbody the collider is static, or a shape of the parent's body if the parent has
  // one.
  SceneObject& staticBox(const char* name, Vec3 position, Vec3 size, Transform* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }

  // Its top is at y = 0, so a unit box rests with its centre at 0.5.
  SceneObject& floor() { return staticBox("Floor", {0, -0.5f, 0}, {20, 1, 20}); }

  // A dynamic (or kinematic) unit box.
  SceneObject& box(const char* name, Vec3 position, float mass = 1, bool kinematic = false, Transform* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    o.transform().setPosition(position);
    auto& rb = o.addComponent<Rigidbody>();
    rb.setMass(mass);
    rb.setKinematic(kinematic);
    o.addComponent<BoxCollider>();
    return o;
  }

  Engine engine{EngineConfig{.contentRoot = KA_TEST_DATA}};
};

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace engine::test
