#pragma once
// Definitions that physics objects are made from. They start from sensible defaults and are
// meant to be written with designated initialisers:
//   world.createBody({.position = {0, 2, 0}, .mass = 0.3f, .shapes = {ShapeDef::sphere(0.5f)}});
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/physics/physics_ids.h"

namespace engine {

// Surface properties of one collider.
//
// Bullet's solver has a single Coulomb coefficient that both holds a resting contact and brakes
// a sliding one, so a shape's coefficient is the mean of its static and dynamic friction (equal
// to either when they match, as they do in most content). Bounciness is the coefficient of
// restitution. Where two shapes touch, each value is the average of the two shapes' values.
struct PhysicsMaterial {
  float staticFriction = 0.6f;
  float dynamicFriction = 0.6f;
  float bounciness = 0.0f;

  float bulletFriction() const { return 0.5f * (staticFriction + dynamicFriction); }
};

enum class ShapeType { Box, Sphere, Capsule };

// One collider of a body, placed in the body's own frame.
struct ShapeDef {
  ShapeType type = ShapeType::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float height = 1.0f;                 // capsule along y: distance between the sphere centres
  Vec3 offset{};
  Quat rotation{};
  PhysicsMaterial material{};
  bool enabled = true;

  static ShapeDef box(Vec3 halfExtents) { return {.type = ShapeType::Box, .halfExtents = halfExtents}; }
  static ShapeDef sphere(float radius) { return {.type = ShapeType::Sphere, .radius = radius}; }
  // Bullet's convention: `height` is the distance between the centres of the end spheres.
  static ShapeDef capsule(float radius, float height) {
    return {.type = ShapeType::Capsule, .radius = radius, .height = height};
  }
  // Content convention: the capsule's full length, end caps included. A total below the
  // diameter makes a sphere.
  static ShapeDef capsuleTotalHeight(float radius, float totalHeight) {
    float h = totalHeight - 2.0f * radius;
    return capsule(radius, h > 0 ? h : 0);
  }

  ShapeDef at(Vec3 localOffset, Quat localRotation = Quat::identity()) const {
    ShapeDef s = *this;
    s.offset = localOffset;
    s.rotation = localRotation;
    return s;
  }
  ShapeDef with(PhysicsMaterial m) const {
    ShapeDef s = *this;
    s.material = m;
    return s;
  }
};

// A rigid body. Mass 0 without `kinematic` makes a static body, which never moves by itself.
// Kinematic bodies are moved by their owner (PhysicsWorld::setKinematicTarget) and push dynamic
// ones; they keep `mass` as a property for when they turn dynamic.
struct BodyDef {
  Vec3 position{};
  Quat rotation{};
  float mass = 1.0f;
  bool kinematic = false;
  // Bullet damping: the fraction of velocity lost per second, 0..1 (see dampingFromDrag).
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  // Speeds (m/s, rad/s) below which a body may fall asleep after a while.
  float linearSleepThreshold = 0.8f;
  float angularSleepThreshold = 1.0f;
  bool ccd = false;
  bool useGravity = true;  // false: the world's gravity does not pull this body
  int layer = 0;  // 0..31; the body's collision group is 1 << layer
  uint64_t userData = 0;
  bool collisionEnabled = true;
  std::vector<ShapeDef> shapes;
  // Who the body is for ("/LevelRoot/Level_1/Bob_1/Hips"): what a stale handle's error names.
  std::string name{};
};

// Bullet damping that loses velocity like a drag coefficient d does, which scales velocity by
// 1 / (1 + d * dt) every step of dt seconds.
float dampingFromDrag(float drag, float fixedDt);

// A frame fixed to a body: a pivot point and axes in the body's own frame.
struct JointFrame {
  Vec3 position{};
  Quat rotation{};

  // A hinge frame whose z axis (the hinge axis) points along `axis`.
  static JointFrame hinge(Vec3 pivot, Vec3 axis) { return {pivot, Quat::fromToRotation(Vec3::forward(), axis)}; }
};

// A ball joint with a cone limit, for shoulders, hips and necks. The twist axis is the frames' x
// axis; swing1 limits the swing about the frames' z axis, swing2 about their y axis. Degrees.
struct ConeTwistJointDef {
  BodyId bodyA;
  BodyId bodyB;
  JointFrame frameA{};  // in bodyA's frame
  JointFrame frameB{};  // in bodyB's frame
  float swing1Degrees = 45.0f;
  float swing2Degrees = 45.0f;
  float twistDegrees = 45.0f;
  bool disableCollisionsBetweenLinkedBodies = true;
};

// A hinge about the frames' z axis, for knees and elbows. Limits in degrees; the angle is 0 where
// the two frames line up.
struct HingeJointDef {
  BodyId bodyA;
  BodyId bodyB;
  JointFrame frameA{};
  JointFrame frameB{};
  bool useLimits = true;
  float lowerDegrees = -90.0f;
  float upperDegrees = 90.0f;
  bool disableCollisionsBetweenLinkedBodies = true;
};

}  // namespace engine
