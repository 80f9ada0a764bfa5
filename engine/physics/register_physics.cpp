/*
 * Enters the physics components into a type registry by string name; concrete colliders and joints
 * also name their base type, and Rigidbody exposes two argument-free operations.
 */
#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& r) {
  r.add<Rigidbody>("Rigidbody")
      .op("WakeUp", &Rigidbody::wakeUp)
      .op("Sleep", &Rigidbody::sleep);
  r.add<Collider>("Collider");
  r.add<BoxCollider, Collider>("BoxCollider");
  r.add<SphereCollider, Collider>("SphereCollider");
  r.add<CapsuleCollider, Collider>("CapsuleCollider");
  r.add<Joint>("Joint");
  r.add<CharacterJoint, Joint>("CharacterJoint");
  r.add<HingeJoint, Joint>("HingeJoint");
}

}  // namespace engine
