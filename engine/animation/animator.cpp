#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace engine {

namespace {

// Depth first, starting with the object itself: where names repeat, the first match in child order
// wins.
Transform* findDescendant(Transform& t, std::string_view name) {
  if (t.object().name() == name) return &t;
  for (Transform* c : t.children())
    if (Transform* found = findDescendant(*c, name)) return found;
  return nullptr;
}

// Blends start and end gently instead of at a constant rate.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Frame times summed in floats land a hair short of a whole blend; this much counts as done.
constexpr float kSlack = 1e-4f;

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

}  // namespace

void Animator::onClonedFrom(const Component& original) {
  const auto& o = static_cast<const Animator&>(original);
  for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
    // With hasRest copied, rebind() keeps these rest values instead of reading them from bones
    // that may have been cloned mid-pose.
    bones_[i].hasRest = o.bones_[i].hasRest;
    bones_[i].restRotation = o.bones_[i].restRotation;
    bones_[i].restPosition = o.bones_[i].restPosition;
  }
}

const Animator::Parameter* Animator::find(std::string_view name, Kind kind) const {
  for (const Parameter& p : params_)
    if (p.kind == kind && p.name == name) return &p;
  return nullptr;
}

// The reference holds only until the next parameter is added, since growing the vector may move
// its elements.
Animator::Parameter& Animator::findOrAdd(std::string_view name, Kind kind) {
  if (const Parameter* p = find(name, kind)) return const_cast<Parameter&>(*p);
  params_.push_back(Parameter{std::string(name), kind});
  return params_.back();
}

void Animator::setInteger(std::string_view name, int value) { findOrAdd(name, Kind::Int).i = value; }
void Animator::setFloat(std::string_view name, float value) { findOrAdd(name, Kind::Float).f = value; }
void Animator::setBool(std::string_view name, bool value) { findOrAdd(name, Kind::Bool).b = value; }

int Animator::getInteger(std::string_view name) const {
  const Parameter* p = find(name, Kind::Int);
  return p ? p->i : 0;
}
float Animator::getFloat(std::string_view name) const {
  const Parameter* p = find(name, Kind::Float);
  return p ? p->f : 0;
}
bool Animator::getBool(std::string_view name) const {
  const Parameter* p = find(name, Kind::Bool);
  return p ? p->b : false;
}

void Animator::rebind() {
  // Room for the parameters a game sets in play (a role's turn sets three), so that the first
  // set does not grow the list in play.
  constexpr std::size_t kParametersAhead = 8;
  params_.reserve(kParametersAhead);
  for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
    BoneState& s = bones_[i];
    Transform* t = findDescendant(transform(), kHumanBoneNames[i]);
    s.transform = t;
    if (t && !s.hasRest) {
      s.restRotation = t->localRotation();
      s.restPosition = t->localPosition();
      s.hasRest = true;
    }
    if (t) {
      s.last = t->localRotation();
      s.lastOffset = t->localPosition() - s.restPosition;
    }
  }
  bound_ = true;
}

// Hips offsets are written for hips one unit above the feet; a smaller or larger rig scales
// them by its own rest height, so a seated role still meets its seat.
float Animator::hipsScale(const BoneState& hips) {
  float h = hips.restPosition.y;
  return h > 0.05f ? h : 1.0f;
}

void Animator::onEnable() {
  // Back from a ragdoll: blend from wherever physics left the bones.
  if (bound_ && pose_) resumeFromBones_ = true;
}

void Animator::update() { evaluate(time().deltaTime); }

void Animator::takeCurrentPoseAsBlendStart() {
  for (BoneState& s : bones_) {
    s.from = s.last;
    s.fromOffset = s.lastOffset;
  }
}

void Animator::selectPose(int selector, bool blend) {
  const RigPose& next = controller->poseFor(selector);
  // Stored before the early return; otherwise evaluate() would see a changed selector again on
  // every frame.
  selector_ = selector;
  if (&next == pose_) return;  // another value with the same pose (such as 999 and idle)
  pose_ = &next;
  poseTime_ = 0;
  if (blend && controller->transitionSeconds() > 0) {
    // A change in mid-blend starts from the mixed rotation last computed, so the bones don't jump.
    takeCurrentPoseAsBlendStart();
    blend_ = 0;
  } else {
    blend_ = 1;
  }
}

void Animator::evaluate(float dt) {
  if (!controller) return;
  if (!bound_) rebind();
  const AnimatorParameterNames& names = controller->parameterNames();

  if (boundController_ != controller.get()) {
    boundController_ = controller.get();
    // The old pose came from the previous controller. Clearing it makes the selection below take
    // the new controller's pose at once, without a blend.
    pose_ = nullptr;
  }
  int selector = getInteger(names.pose);
  if (!pose_) selectPose(selector, false);
  else if (selector != selector_) selectPose(selector, true);

  // Comes after the pose selection so that the bones' actual placement replaces any blend start
  // taken there from the stale last values.
  if (resumeFromBones_) {
    resumeFromBones_ = false;
    for (BoneState& s : bones_) {
      if (Transform* t = s.transform.get()) {
        s.from = t->localRotation();
        s.fromOffset = t->localPosition() - s.restPosition;
      }
    }
    blend_ = controller->transitionSeconds() > 0 ? 0 : 1;
  }

  poseTime_ += dt;
  if (blend_ < 1) {
    // With a transition of 0.25 s and a dt of 0.05, blend_ grows by 0.2 a frame and ends after
    // five; the first frame's eased weight is 0.104.
    blend_ += dt / controller->transitionSeconds();
    if (blend_ > 1 - kSlack) blend_ = 1;
  }

  const TurnBlend& turn = controller->turn();
  float turnTarget = getBool(names.turn) ? 1.0f : 0.0f;
  // The duration is that of a full swing from 0 to 1; a switch flipped midway turns back from the
  // current weight. Zero or less switches at once and avoids the division.
  if (turn.duration <= 0) {
    turnWeight_ = turnTarget;
  } else if (turnWeight_ < turnTarget) {
    turnWeight_ += dt / turn.duration;
    if (turnWeight_ > turnTarget - kSlack) turnWeight_ = turnTarget;
  } else if (turnWeight_ > turnTarget) {
    turnWeight_ -= dt / turn.duration;
    if (turnWeight_ < turnTarget + kSlack) turnWeight_ = turnTarget;
  }
  float h = clamp1(getFloat(names.horizontal));
  float v = clamp1(getFloat(names.vertical));
  float w = smooth(turnWeight_);
  float b = smooth(blend_);

  for (std::size_t i = 0; i < kHumanBoneCount; ++i) {
    BoneState& s = bones_[i];
    Transform* t = s.transform.get();
    if (!t) continue;
    HumanBone bone = static_cast<HumanBone>(i);
    Quat target = s.restRotation * pose_->boneRotation(bone, poseTime_);
    Quat q = blend_ < 1 ? slerp(s.from, target, b) : target;
    // Kept before the turn is added: a blend starting from a turned rotation would have the turn
    // applied twice.
    s.last = q;
    if (w > 0 && (bone == HumanBone::Chest || bone == HumanBone::Head)) {
      float share = bone == HumanBone::Chest ? turn.chestShare : turn.headShare;
      // About the parent's axes, which for chest and head are close to the body's own.
      q = Quat::euler(turn.pitch * v * share * w, turn.yaw * h * share * w, 0) * q;
    }
    t->setLocalRotation(q);
    // Only the hips get a position; the other bones keep their local offsets and just rotate.
    if (bone == HumanBone::Hips) {
      Vec3 offset = pose_->hipsOffset(poseTime_) * hipsScale(s);
      Vec3 o = blend_ < 1 ? lerpUnclamped(s.fromOffset, offset, b) : offset;
      s.lastOffset = o;
      t->setLocalPosition(s.restPosition + o);
    }
  }
}

}  // namespace engine
