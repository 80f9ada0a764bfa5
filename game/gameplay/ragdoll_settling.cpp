#include "game/gameplay/ragdoll_settling.h"

#include <algorithm>

#include "game/gameplay/physics_access.h"

namespace game {

namespace {
// The role is zeroed when let go and then pushed: its first contacts are those of its pose.
constexpr float kMinLimp = 0.2f;  // s
// Below the strike speed (10 m/s) a part knocks nobody down, so slowing it changes no chain.
constexpr float kSettleBelow = 9.0f;  // m/s, the fastest part
// The velocity lost per second, reached over kRamp: a landing slide stops in about 0.2 s, as a
// body on a rough floor does; at 10 a tenth of the levels' piles still moved as their level hid.
constexpr float kDamping = 20.0f;
constexpr float kRamp = 0.1f;  // s
// Going down faster than this (the centre of mass, the parts weighing the same), the role slips
// off an edge or slides down a wall: it is not damped then, and goes down at gravity's pace
// instead of creeping (damped, a role draped over a ledge took seconds to slide off it).
constexpr float kSlipping = 0.3f;  // m/s
// A part going down faster than this is falling (a leg toppling over as the role lies): it is
// left alone, so it does not topple in slow motion for a second.
constexpr float kFalling = 0.5f;  // m/s
// Friction while settling, where the role's own colliders have none: on a ledge a role lies
// still instead of creeping off it under the damping.
constexpr float kGrip = 0.6f;
// Slow enough to sleep, for as long as the pull takes to give an unsupported part twice
// kRestSpeed (0.1 s on the ground, 0.5 s in the station's lighter pull): every part staying below
// it that long means the role is held up by what it touches, not leaning on a wall in the air.
// Tangled limbs tremble at up to 0.3 m/s and 3 rad/s however hard they are damped: sleep ends it.
constexpr float kRestSpeed = 0.5f;  // m/s
constexpr float kRestTurn = 5.0f;   // rad/s
}  // namespace

void RagdollSettling::setParts(std::vector<engine::Ref<engine::Rigidbody>> parts) {
  parts_ = std::move(parts);
  ids_.reserve(parts_.size());
}

void RagdollSettling::begin() {
  restoreGrip();
  limp_ = true;
  limpFor_ = settlingFor_ = slowFor_ = 0;
  ids_.clear();
}

void RagdollSettling::end() {
  restoreGrip();
  limp_ = false;
}

void RagdollSettling::restoreGrip() {
  if (!gripping_) return;
  gripping_ = false;
  for (const auto& part : parts_)
    if (part) phys::restoreFriction(*part);
}

void RagdollSettling::fixedStep(engine::Engine& e, float dt) {
  if (!limp_) return;
  limpFor_ += dt;
  float fastest = 0, fastestTurn = 0, sinking = 0;
  bool awake = false;
  for (const auto& part : parts_) {
    if (!part) continue;
    engine::Vec3 v = phys::velocity(*part);
    fastest = std::max(fastest, v.magnitude());
    sinking -= v.y / static_cast<float>(parts_.size());  // the parts weigh the same
    fastestTurn = std::max(fastestTurn, phys::angularVelocity(*part).magnitude());
    awake = awake || !phys::isSleeping(*part);
  }
  // A new pull makes what rested under the old one prove again that it rests.
  engine::Vec3 pull = phys::gravity(e);
  if (!(pull == pull_)) {
    pull_ = pull;
    slowFor_ = 0;
  }
  if (!awake || limpFor_ < kMinLimp) return;
  if (ids_.empty())
    for (const auto& part : parts_)
      if (part) ids_.push_back(phys::bodyIdOf(*part));
  if (!phys::restsOnSomethingElse(e, ids_) || fastest > kSettleBelow) {
    restoreGrip();
    settlingFor_ = slowFor_ = 0;
    return;
  }
  if (sinking > kSlipping) {
    settlingFor_ = slowFor_ = 0;
    return;
  }
  if (!gripping_) {
    gripping_ = true;
    for (const auto& part : parts_)
      if (part) phys::setFriction(*part, kGrip);
  }
  settlingFor_ += dt;
  float damping = kDamping * std::min(1.0f, settlingFor_ / kRamp);
  float keep = 1.0f / (1.0f + damping * dt);
  for (const auto& part : parts_) {
    if (!part) continue;
    engine::Vec3 v = phys::velocity(*part);
    if (v.y < -kFalling) continue;
    phys::setVelocity(*part, {v.x * keep, v.y > 0 ? v.y * keep : v.y, v.z * keep});
    phys::setAngularVelocity(*part, phys::angularVelocity(*part) * keep);
  }
  slowFor_ = fastest < kRestSpeed && fastestTurn < kRestTurn ? slowFor_ + dt : 0.0f;
  float g = pull.magnitude();
  if (slowFor_ < (g > 0 ? 2 * kRestSpeed / g : kMinLimp)) return;
  // Again in every step the island wakes them in (a neighbour still moving): they stay as they
  // lie until the neighbour is still too, and the whole island then sleeps.
  for (const auto& part : parts_)
    if (part) phys::sleep(*part);
}

}  // namespace game
