#pragma once
// An animator controller: the poses a rig can hold, chosen by an integer parameter, and the
// turn blend of chest and head. Pure data, read from content/animation/NAME.json:
//
//   { "parameters": { "pose": "arg", "turn": "blendSwitch", "horizontal": "horizontal", "vertical": "vertical" },
//     "transition": 0.2,                 // seconds to blend into a newly selected pose
//     "default": "Idle",                 // the pose held for a selector value that has none
//     "turn": { "duration": 0.3, "yaw": 60, "pitch": -40, "chest": 0.4, "head": 0.6 },
//     "poses": {
//       "Idle": { "value": 0,
//                 "hips": { "offset": [0, 0, 0], "amplitude": [0, 0.01, 0], "frequency": 0.5 },
//                 "bones": { "UpperArm_L": { "rotation": [0, 0, -8], "amplitude": [0, 0, 3],
//                                            "frequency": 0.5, "phase": 0, "spin": [0, 0, 0] } } } } }
//
// Angles are Euler degrees relative to each bone's rest rotation (see humanoid_bones.h).
// Hips offsets are in units of the rig's rest hips height (the hips' local y at rest, 1 in the
// reference rig), so one controller serves rigs of other sizes.
// Periodic motion adds amplitude · sin(2π (frequency · t + phase)) per axis (frequency and
// phase may be one number or one per axis; phase in cycles); spin adds degrees per second
// without bound, for poses that keep turning.
#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/humanoid_bones.h"
#include "engine/math/quat.h"
#include "engine/scene/fields.h"

namespace engine {

struct AnimatorControllerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One channel of a pose: a rest value plus periodic motion and an endless spin per axis.
struct PoseChannel {
  Vec3 base;
  Vec3 amplitude;
  Vec3 frequency;  // cycles per second
  Vec3 phase;      // in cycles
  Vec3 spin;       // units per second
  bool used = false;

  Vec3 at(float t) const;
};

struct RigPose {
  std::string name;
  int value = 0;
  std::array<PoseChannel, kHumanBoneCount> bones;  // Euler degrees
  PoseChannel hips;                                 // offset of the hips' local position

  Quat boneRotation(HumanBone bone, float t) const { return Quat::euler(bones[static_cast<int>(bone)].at(t)); }
  Vec3 hipsOffset(float t) const { return hips.at(t); }
};

// Chest and head turn towards a direction given by two parameters in [-1, 1].
struct TurnBlend {
  float duration = 0.3f;  // seconds from no turn to the full turn, and back
  float yaw = 60;         // degrees about y at horizontal = 1
  float pitch = -40;      // degrees about x at vertical = 1 (negative: looks up)
  float chestShare = 0.4f;
  float headShare = 0.6f;
};

struct AnimatorParameterNames {
  std::string pose = "arg";
  std::string turn = "blendSwitch";
  std::string horizontal = "horizontal";
  std::string vertical = "vertical";
};

class AnimatorController {
 public:
  // Throws AnimatorControllerError naming the file and the faulty entry.
  static std::shared_ptr<AnimatorController> parse(const std::string& jsonText, const std::string& name);
  static std::shared_ptr<AnimatorController> load(const std::filesystem::path& file, const std::string& name);

  const std::string& name() const { return name_; }
  // The pose for a selector value, or nullptr when the controller has none for it.
  const RigPose* findPose(int value) const;
  // The pose for a selector value; the default pose for a value without one.
  const RigPose& poseFor(int value) const;
  const RigPose& defaultPose() const { return poses_[defaultIndex_]; }
  const std::vector<RigPose>& poses() const { return poses_; }

  float transitionSeconds() const { return transition_; }
  const TurnBlend& turn() const { return turn_; }
  const AnimatorParameterNames& parameterNames() const { return params_; }

 private:
  std::string name_;
  std::vector<RigPose> poses_;
  std::size_t defaultIndex_ = 0;
  float transition_ = 0.2f;
  TurnBlend turn_;
  AnimatorParameterNames params_;
};

// A scene file names a controller by its asset name: "controller": "role" reads
// content/animation/role.json (cached per run).
template <>
struct AssetTraits<AnimatorController> {
  static std::shared_ptr<AnimatorController> load(Engine& engine, const std::string& name);
  static std::string name(const AnimatorController& c) { return c.name(); }
};

}  // namespace engine
