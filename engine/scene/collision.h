#pragma once
// What a first-contact call receives: the other body part, and where the two met.
#include "engine/math/vec3.h"
#include "engine/scene/ref.h"

namespace engine {

class Component;
class SceneObject;

struct Collision {
  Ref<Component> collider;   // the other collider
  Ref<Component> rigidbody;  // the other collider's rigid body, if any
  SceneObject* otherObject = nullptr;
  Vec3 point;
  Vec3 normal;
  Vec3 relativeVelocity;
};

}  // namespace engine
