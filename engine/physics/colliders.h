#pragma once
// Colliders: box, sphere and capsule shapes of a scene object. A collider under a rigid body
// (on its object, or on a child without a rigid body of its own) is one of that body's shapes;
// any other collider is a static body of its own. A disabled collider (setEnabled(false), or
// its object inactive) neither collides nor is hit by rays. Shapes scale with the lossy scale
// of their object's transform.
//
// Geometry fields, and where a child object's collider sits on its body, are read when the body
// is built; after changing them at run time, call refresh(). A change of scale is picked up at
// the next fixed step for a static collider and for a rigid body's own object. Materials: the "material" field names content/physics/NAME.json; setMaterial
// applies a material (also one made in code) at once.
#include <memory>

#include "engine/physics/bounds.h"
#include "engine/physics/physics_defs.h"
#include "engine/physics/physics_material_asset.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
 public:
  std::shared_ptr<PhysicsMaterialAsset> material;

  // The rigid body this collider is a shape of (the nearest enabled one on its object or an
  // ancestor), or null.
  Rigidbody* attachedRigidbody() const;
  void setMaterial(std::shared_ptr<PhysicsMaterialAsset> m);
  // Rebuilds the body this collider belongs to, after a change of geometry.
  void refresh();
  // World-space box around the shape.
  virtual Bounds bounds() const = 0;
  // The shape in the collider's own object frame with its lossy scale applied (offset and
  // rotation relative to that object, without the object's own pose).
  virtual ShapeDef localShape() const = 0;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // Refuses a value read from a file: std::invalid_argument naming the object and the field.
  [[noreturn]] void refuse(const char* field, const char* rule) const;
  template <typename V>
  void colliderFields(V& v) {
    v("material", material);
  }

 private:
  friend class PhysicsSystem;
  struct Link {
    BodyId staticBody;  // when no rigid body owns it
    bool registered = false;
    bool gone = false;  // destroyed: handles to it still read until its object is freed
    bool dirty = false;
    std::size_t index = 0;
    Vec3 lastPosition;
    Quat lastRotation;
    Vec3 lastScale;  // the lossy scale its static body was built with
  };
  PhysicsSystem* system() const;
  Link link_;
};

class BoxCollider : public Collider {
 public:
  Vec3 center;
  Vec3 size = Vec3::one();

  template <typename V>
  void fields(V& v) {
    v("center", center);
    v("size", size);
    colliderFields(v);
  }
  Bounds bounds() const override;
  ShapeDef localShape() const override;
  void onFieldsLoaded() override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;

  template <typename V>
  void fields(V& v) {
    v("center", center);
    v("radius", radius);
    colliderFields(v);
  }
  Bounds bounds() const override;
  ShapeDef localShape() const override;
  void onFieldsLoaded() override;
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;
  float height = 2.0f;  // full length along the axis, end caps included
  int direction = 1;    // axis: 0 = x, 1 = y, 2 = z

  template <typename V>
  void fields(V& v) {
    v("center", center);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
    colliderFields(v);
  }
  Bounds bounds() const override;
  ShapeDef localShape() const override;
  void onFieldsLoaded() override;
};

}  // namespace engine
