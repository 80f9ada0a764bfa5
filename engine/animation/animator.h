#pragma once
// The animator: named integer, float and bool parameters, and a rig of humanoid bones that it
// poses every frame from its controller while it is enabled. Disabled (a ragdoll), it writes
// nothing and leaves the bones to physics.
//
// The controller picks a pose by its selector parameter ("arg"); a change blends over the
// controller's transition time. The turn switch ("blendSwitch") blends chest and head towards
// the direction in "horizontal" and "vertical", and back when it is switched off.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/humanoid_bones.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

class Animator : public Component {
 public:
  Animator() = default;
  // A clone takes the original's rest poses (its bones may be copied mid-pose); the rig binds
  // afresh to the clone's bones, and the parameters start fresh.
  void onClonedFrom(const Component& original) override;

  std::shared_ptr<AnimatorController> controller;

  template <typename V>
  void fields(V& v) {
    v("controller", controller);
  }

  // Parameters by name. Reading a name that was never set gives 0 or false; each kind has
  // its own names, so an integer "arg" and a float "arg" are two parameters.
  void setInteger(std::string_view name, int value);
  void setFloat(std::string_view name, float value);
  void setBool(std::string_view name, bool value);
  int getInteger(std::string_view name) const;
  float getFloat(std::string_view name) const;
  bool getBool(std::string_view name) const;
  // Every parameter set so far, in the order they were first set: name and kind.
  template <typename Fn>  // Fn(std::string_view name, char kind 'i'|'f'|'b', int, float, bool)
  void forEachParameter(Fn&& fn) const {
    for (const Parameter& p : params_)
      fn(std::string_view(p.name), p.kind == Kind::Int ? 'i' : (p.kind == Kind::Float ? 'f' : 'b'), p.i, p.f, p.b);
  }

  // The rig: the bones found by name among the descendants of this object (this object
  // included), bound on the first evaluation. Rest poses are taken when binding.
  void rebind();
  Transform* bone(HumanBone b) const { return bones_[static_cast<int>(b)].transform.get(); }
  bool bound() const { return bound_; }

  // One frame of posing: advances by dt and writes the bones. update() calls it with the
  // frame's scaled time; tests and tools call it directly.
  void evaluate(float dt);

  // The selector value whose pose is shown (or being blended in); the turn's weight 0..1.
  int currentSelector() const { return selector_; }
  const RigPose* currentPose() const { return pose_; }
  float turnWeight() const { return turnWeight_; }

  void update() override;
  void onEnable() override;

 private:
  enum class Kind : unsigned char { Int, Float, Bool };
  struct Parameter {
    std::string name;
    Kind kind;
    int i = 0;
    float f = 0;
    bool b = false;
  };
  struct BoneState {
    Ref<Transform> transform;
    bool hasRest = false;
    Quat restRotation;
    Vec3 restPosition;
    Quat from;  // the rotation written when the current blend began
    Vec3 fromOffset;
    Quat last;  // the rotation written last
    Vec3 lastOffset;
  };

  const Parameter* find(std::string_view name, Kind kind) const;
  Parameter& findOrAdd(std::string_view name, Kind kind);
  void selectPose(int selector, bool blend);
  void takeCurrentPoseAsBlendStart();
  static float hipsScale(const BoneState& hips);

  std::vector<Parameter> params_;
  std::array<BoneState, kHumanBoneCount> bones_;
  bool bound_ = false;
  const AnimatorController* boundController_ = nullptr;
  const RigPose* pose_ = nullptr;
  int selector_ = 0;
  float poseTime_ = 0;
  float blend_ = 1;  // 0..1 into the current pose
  float turnWeight_ = 0;
  bool resumeFromBones_ = false;  // re-enabled: blend from wherever physics left the bones
};

}  // namespace engine
