#include "engine/physics/joints.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/physics/physics_system.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

Vec3 unitOr(Vec3 v, Vec3 fallback) {
  Vec3 n = v.normalized();
  return n.sqrMagnitude() > 0 ? n : fallback;
}

// The frame on the other body that coincides, in the world, with `frame` on the own body.
JointFrame matchingFrame(const PhysicsWorld& w, BodyId own, BodyId other, const JointFrame& frame) {
  Pose a = w.pose(own);
  Pose b = w.pose(other);
  Vec3 worldPivot = a.position + a.rotation * frame.position;
  Quat worldRotation = a.rotation * frame.rotation;
  Quat toB = b.rotation.inverse();
  return {toB * (worldPivot - b.position), (toB * worldRotation).normalized()};
}

}  // namespace

namespace {
bool finiteVec(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool angle(float v) { return std::isfinite(v) && v >= -180 && v <= 180; }
}  // namespace

void Joint::refuse(const char* field, const char* rule) const {
  throw std::invalid_argument(object().path() + ": " + std::string(typeName()) + " field '" + field + "': " + rule);
}

void Joint::onFieldsLoaded() {
  if (!finiteVec(anchor)) refuse("anchor", "must be finite");
  if (!finiteVec(axis) || axis.sqrMagnitude() < 1e-10f) refuse("axis", "must be a finite direction, not zero");
}

void CharacterJoint::onFieldsLoaded() {
  Joint::onFieldsLoaded();
  if (!finiteVec(swingAxis)) refuse("swingAxis", "must be finite");
  if (!angle(lowTwistLimit)) refuse("lowTwistLimit", "must be an angle from -180 to 180 degrees");
  if (!angle(highTwistLimit)) refuse("highTwistLimit", "must be an angle from -180 to 180 degrees");
  if (!angle(swing1Limit)) refuse("swing1Limit", "must be an angle from -180 to 180 degrees");
  if (!angle(swing2Limit)) refuse("swing2Limit", "must be an angle from -180 to 180 degrees");
  if (lowTwistLimit > highTwistLimit) refuse("lowTwistLimit", "must not be above highTwistLimit");
}

void HingeJoint::onFieldsLoaded() {
  Joint::onFieldsLoaded();
  if (!std::isfinite(limits.min) || !std::isfinite(limits.max)) refuse("limits", "must be finite");
  if (useLimits && limits.min > limits.max) refuse("limits", "min must not be above max");
}

void Joint::onEnable() {
  if (!link_.gone) PhysicsSystem::of(engine()).addJoint(*this);
}
void Joint::onDisable() { PhysicsSystem::of(engine()).removeJoint(*this); }
void Joint::onDestroy() {
  link_.gone = true;
  PhysicsSystem::of(engine()).removeJoint(*this);
}

void Joint::refresh() {
  if (!isActiveAndEnabled() || link_.gone) return;
  PhysicsSystem& s = PhysicsSystem::of(engine());
  s.removeJoint(*this);
  s.addJoint(*this);
}

JointId CharacterJoint::build(PhysicsSystem& system, BodyId own, BodyId other) {
  PhysicsWorld& w = system.world();
  // Twist about `axis` (the cone-twist frame's x); swing1 about `swingAxis` (its z).
  Vec3 x = unitOr(axis, Vec3::right());
  Vec3 z = swingAxis - x * dot(swingAxis, x);
  z = unitOr(z, std::fabs(x.y) < 0.9f ? unitOr(cross(x, Vec3::up()), Vec3::forward()) : unitOr(cross(x, Vec3::right()), Vec3::forward()));
  Vec3 y = cross(z, x);
  // The twist range low..high is a span about its middle.
  float mid = 0.5f * (lowTwistLimit + highTwistLimit);
  float span = 0.5f * std::fabs(highTwistLimit - lowTwistLimit);
  // The pose at build time is twist 0: the other body's frame is matched to the unturned frame,
  // and only then is the own frame turned to the middle of the range.
  JointFrame frameA{scale(anchor, transform().lossyScale()), Quat::lookRotation(z, y)};
  JointFrame frameB = matchingFrame(w, own, other, frameA);
  // Turning the own frame by -mid puts the own body's twist of +mid (as Quat::angleAxis counts
  // it) in the middle of the joint's range.
  frameA.rotation = frameA.rotation * Quat::angleAxis(-mid, Vec3::right());
  ConeTwistJointDef def{.bodyA = own,
                        .bodyB = other,
                        .frameA = frameA,
                        .frameB = frameB,
                        .swing1Degrees = std::fabs(swing1Limit),
                        .swing2Degrees = std::fabs(swing2Limit),
                        .twistDegrees = span};
  return w.createConeTwistJoint(def);
}

JointId HingeJoint::build(PhysicsSystem& system, BodyId own, BodyId other) {
  PhysicsWorld& w = system.world();
  JointFrame frameA = JointFrame::hinge(scale(anchor, transform().lossyScale()), unitOr(axis, Vec3::right()));
  HingeJointDef def{.bodyA = own,
                    .bodyB = other,
                    .frameA = frameA,
                    .frameB = matchingFrame(w, own, other, frameA),
                    .useLimits = useLimits,
                    .lowerDegrees = limits.min,
                    .upperDegrees = limits.max};
  return w.createHingeJoint(def);
}

}  // namespace engine
