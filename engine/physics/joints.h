#pragma once
// Joints between the rigid body on the joint's own object and a connected rigid body, for
// ragdolls authored in prefabs. Anchors and axes are in the joint object's local space; the
// connected body's side is taken from where the two bodies stand when the joint is built.
// Limits are in degrees. Linked bodies do not collide with each other. A joint without a
// connected body, or without a rigid body on its own object, holds nothing.
#include "engine/math/vec3.h"
#include "engine/physics/physics_ids.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine {

class PhysicsSystem;

class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;
  Vec3 axis = Vec3::right();

  JointId jointId() const { return link_.joint; }
  void onFieldsLoaded() override;
  // Rebuilds the joint after its fields were changed at run time.
  void refresh();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // Refuses a value read from a file: std::invalid_argument naming the object and the field.
  [[noreturn]] void refuse(const char* field, const char* rule) const;
  template <typename V>
  void jointFields(V& v) {
    v("connectedBody", connectedBody);
    v("anchor", anchor);
    v("axis", axis);
  }

 private:
  friend class PhysicsSystem;
  // Builds the joint in the world between two live bodies; returns a null id when it cannot.
  virtual JointId build(PhysicsSystem& system, BodyId own, BodyId other) = 0;
  struct Link {
    JointId joint;
    BodyId own;    // the bodies it was built between: rebuilt when either is rebuilt
    BodyId other;
    bool registered = false;
    bool gone = false;
    std::size_t index = 0;
  };
  Link link_;
};

// A ball-and-socket joint with a twist range about `axis` and swing cones about `swingAxis`
// (swing1) and the axis at right angles to both (swing2). Maps to a cone-twist joint.
class CharacterJoint : public Joint {
 public:
  Vec3 swingAxis = Vec3::up();
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;

  template <typename V>
  void fields(V& v) {
    jointFields(v);
    v("swingAxis", swingAxis);
    v("lowTwistLimit", lowTwistLimit);
    v("highTwistLimit", highTwistLimit);
    v("swing1Limit", swing1Limit);
    v("swing2Limit", swing2Limit);
  }
  void onFieldsLoaded() override;

 private:
  JointId build(PhysicsSystem& system, BodyId own, BodyId other) override;
};

struct JointLimits {
  float min = 0.0f;
  float max = 0.0f;

  template <typename V>
  void fields(V& v) {
    v("min", min);
    v("max", max);
  }
};

// A hinge about `axis`; the angle is 0 where the bodies stood when it was built.
class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  JointLimits limits;

  template <typename V>
  void fields(V& v) {
    jointFields(v);
    v("useLimits", useLimits);
    v("limits", limits);
  }
  void onFieldsLoaded() override;

 private:
  JointId build(PhysicsSystem& system, BodyId own, BodyId other) override;
};

}  // namespace engine
