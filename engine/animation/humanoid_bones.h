#pragma once
// The bones of a role's rig, by the names the rig prefab gives its scene objects.
//
// Expected hierarchy (each bone's origin sits at its joint; at rest every bone has the
// identity rotation, the body faces +z, limbs hang along -y, the role's right is +x):
//
//   Hips ─┬─ Spine ── Chest ─┬─ Head
//         │                  ├─ UpperArm_L ── LowerArm_L      (left arm on the -x side)
//         │                  └─ UpperArm_R ── LowerArm_R      (right arm on the +x side)
//         ├─ UpperLeg_L ── LowerLeg_L
//         └─ UpperLeg_R ── LowerLeg_R
//
// Poses are written as Euler angles relative to each bone's rest rotation, so with these axes:
// +x bends a bone forward for the spine, chest and head (a bow, a nod) and swings an arm or a
// leg backwards; -x swings an arm or leg forwards; +z raises the right arm sideways, -z the
// left one; the knee bends with +x on the lower leg, the elbow with -x on the lower arm.
// A bone the rig lacks is skipped; the rig may have further objects that the animator ignores.
//
// The role poses are authored on the reference proportions below; their hips offsets
// (sitting, kneeling, lying) are scaled by the rig's own rest hips height:
// hips 1 unit above the feet, Spine 0.08 above the hips, Chest 0.3 above the spine, Head 0.36
// above the chest, shoulders at (±0.29, 0.32) on the chest, upper and lower arm 0.3 each,
// hip joints at (±0.1, -0.04) on the hips, upper and lower leg 0.45 each.
// tools/pose_preview draws the poses on a block figure of exactly this rig.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

enum class HumanBone : int {
  Hips,
  Spine,
  Chest,
  Head,
  UpperArm_L,
  LowerArm_L,
  UpperArm_R,
  LowerArm_R,
  UpperLeg_L,
  LowerLeg_L,
  UpperLeg_R,
  LowerLeg_R,
};

inline constexpr std::size_t kHumanBoneCount = 12;

inline constexpr std::array<std::string_view, kHumanBoneCount> kHumanBoneNames = {
    "Hips",       "Spine",      "Chest",      "Head",       "UpperArm_L", "LowerArm_L",
    "UpperArm_R", "LowerArm_R", "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R",
};

constexpr std::string_view humanBoneName(HumanBone b) { return kHumanBoneNames[static_cast<std::size_t>(b)]; }

constexpr std::optional<HumanBone> humanBoneByName(std::string_view name) {
  for (std::size_t i = 0; i < kHumanBoneCount; ++i)
    if (kHumanBoneNames[i] == name) return static_cast<HumanBone>(i);
  return std::nullopt;
}

}  // namespace engine
