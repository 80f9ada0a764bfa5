/*
 * Gives animator tests a small character without loading any asset. buildRig creates the root,
 * hangs twelve bones below it and adds the Animator last, when the bones are already in place.
 * TestRig holds plain pointers to what was made and owns none of it.
 */
#pragma once
// A humanoid rig built in code, with the bone hierarchy the role rig prefab uses.
#include <array>

#include "engine/animation/animator.h"
#include "engine/animation/humanoid_bones.h"
#include "engine/scene/engine.h"

namespace engine::testing {

struct TestRig {
  SceneObject* root = nullptr;
  Animator* animator = nullptr;
  std::array<Transform*, kHumanBoneCount> bones{};

  // The lookup has no null check: an entry that buildRig did not fill is null and must not be
  // asked for.
  Transform& bone(HumanBone b) const { return *bones[static_cast<int>(b)]; }
};

inline TestRig buildRig(Engine& e, std::shared_ptr<AnimatorController> controller, const char* name = "Role") {
  TestRig rig;
  rig.root = &e.createObject(name);
  auto add = [&](HumanBone b, Transform* parent, Vec3 at) {
    SceneObject& o = e.createObject(std::string(humanBoneName(b)), parent);
    o.transform().setLocalPosition(at);
    rig.bones[static_cast<int>(b)] = &o.transform();
    return &o.transform();
  };
  Transform* hips = add(HumanBone::Hips, &rig.root->transform(), {0, 1, 0});
  Transform* spine = add(HumanBone::Spine, hips, {0, 0.1f, 0});
  Transform* chest = add(HumanBone::Chest, spine, {0, 0.3f, 0});
  add(HumanBone::Head, chest, {0, 0.35f, 0});
  // The inner call runs first and returns the upper arm, which then becomes the parent of the
  // lower one.
  add(HumanBone::LowerArm_L, add(HumanBone::UpperArm_L, chest, {-0.25f, 0.3f, 0}), {0, -0.3f, 0});
  add(HumanBone::LowerArm_R, add(HumanBone::UpperArm_R, chest, {0.25f, 0.3f, 0}), {0, -0.3f, 0});
  add(HumanBone::LowerLeg_L, add(HumanBone::UpperLeg_L, hips, {-0.12f, 0, 0}), {0, -0.45f, 0});
  add(HumanBone::LowerLeg_R, add(HumanBone::UpperLeg_R, hips, {0.12f, 0, 0}), {0, -0.45f, 0});
  rig.animator = &rig.root->addComponent<Animator>();
  rig.animator->controller = std::move(controller);
  return rig;
}

}  // namespace engine::testing
