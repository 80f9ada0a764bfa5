#pragma once
// A rigid body on a scene object. Its shapes are the colliders on its own object and on child
// objects that have no rigid body of their own (a compound). The body exists in the run's
// physics world while the component is enabled on an active object; it is built at the next
// fixed step or query after that (or at once when code needs it), and rebuilt, keeping its
// velocity, when its colliders come or go.
//
// Kinematic bodies follow their transform every fixed step and push dynamic ones; dynamic
// bodies write their world pose back to their transform after every step, and moving the
// transform of a dynamic body by code teleports it.
#include <cstdint>
#include <vector>

#include "engine/math/quat.h"
#include "engine/physics/physics_ids.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine {

class Collider;
class PhysicsSystem;

enum class ForceMode {
  Force,           // newtons, spread over the next fixed step (mass matters)
  Acceleration,    // m/s^2 over the next fixed step (mass ignored)
  Impulse,         // N*s at once (mass matters)
  VelocityChange,  // m/s at once (mass ignored)
};

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

template <>
struct EnumNames<ForceMode> {
  static constexpr std::pair<ForceMode, const char*> entries[] = {{ForceMode::Force, "Force"},
                                                                  {ForceMode::Acceleration, "Acceleration"},
                                                                  {ForceMode::Impulse, "Impulse"},
                                                                  {ForceMode::VelocityChange, "VelocityChange"}};
};

template <>
struct EnumNames<CollisionDetectionMode> {
  static constexpr std::pair<CollisionDetectionMode, const char*> entries[] = {
      {CollisionDetectionMode::Discrete, "Discrete"},
      {CollisionDetectionMode::Continuous, "Continuous"},
      {CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"},
      {CollisionDetectionMode::ContinuousSpeculative, "ContinuousSpeculative"}};
};

class Rigidbody final : public Component {
 public:
  template <typename V>
  void fields(V& v) {
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    v("collisionDetectionMode", collisionDetectionMode_);
  }
  void onFieldsLoaded() override;

  // --- properties (work before the body exists; they are applied when it is built) ----------
  float mass() const { return mass_; }
  void setMass(float mass);  // must be positive (std::invalid_argument)
  bool isKinematic() const { return isKinematic_; }
  // Switches between kinematic and dynamic; velocities start at zero after turning kinematic.
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  void setCollisionDetectionMode(CollisionDetectionMode mode);

  // --- motion -------------------------------------------------------------------------------
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(Vec3 w);
  float speed() const { return velocity().magnitude(); }
  // Where the body is in the physics world (its object's world pose as of the last step).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldCenterOfMass() const;

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `position`, strongest there and fading to nothing at `radius`
  // (0: no fading); upwardsModifier lowers the centre to throw the body upwards.
  void addExplosionForce(float explosionForce, Vec3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void sleep();
  void wakeUp();
  bool isSleeping() const;

  // --- links --------------------------------------------------------------------------------
  // The body in the run's physics world; null while it is not built. ensureBody() builds it now
  // if the component is enabled on an active object.
  BodyId bodyId() const { return link_.body; }
  BodyId ensureBody();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsSystem;
  friend class Collider;
  struct Link {
    BodyId body;
    std::vector<Ref<Collider>> shapes;
    bool placeholderShape = false;  // no collider: a disabled stand-in shape gives it inertia
    bool registered = false;
    bool gone = false;       // destroyed: never registered again
    bool dirty = false;      // to be (re)built at the next sync
    int depth = 0;           // hierarchy depth, so parents are written back before children
    uint32_t writtenAt = 0;  // the write-back (counted by the system) that last set its transform
    std::size_t index = 0;   // place in the system's list
    Vec3 lastPosition;       // the pose last synced with the transform
    Quat lastRotation;
    Vec3 lastScale;          // the lossy scale it was built with
    // State asked for before the body existed.
    Vec3 pendingVelocity;
    Vec3 pendingAngularVelocity;
    bool hasPendingVelocity = false;
  };
  PhysicsSystem* system() const;
  // Applies to the live body, if any, what the properties say.
  void applyDamping();
  void applyCcd();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  Link link_;
};

}  // namespace engine
