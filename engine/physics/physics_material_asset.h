#pragma once
// A physics material as content: content/physics/NAME.json with
//   { "staticFriction": 0.6, "dynamicFriction": 0.6, "bounciness": 0 }
// Colliders name it in their "material" field. Code may also make one at run time
// (std::make_shared<PhysicsMaterialAsset>()) and hand it to Collider::setMaterial; loaded
// materials are shared by every collider that names them, so do not edit those in place.
#include <memory>
#include <string>
#include <string_view>

#include "engine/physics/physics_defs.h"
#include "engine/scene/fields.h"

namespace engine {

class Engine;

struct PhysicsMaterialAsset {
  std::string name;
  float staticFriction = 0.6f;
  float dynamicFriction = 0.6f;
  float bounciness = 0.0f;

  PhysicsMaterial values() const { return {staticFriction, dynamicFriction, bounciness}; }
};

// The material `name` from the text of its file; throws std::runtime_error naming `file` and the
// field when the text is malformed.
std::shared_ptr<PhysicsMaterialAsset> parsePhysicsMaterial(std::string_view text, const std::string& file,
                                                           const std::string& name);

template <>
struct AssetTraits<PhysicsMaterialAsset> {
  // Throws std::runtime_error naming the file when it is missing or malformed.
  static std::shared_ptr<PhysicsMaterialAsset> load(Engine& engine, const std::string& name);
  static std::string name(const PhysicsMaterialAsset& m) { return m.name.empty() ? "(runtime)" : m.name; }
};

}  // namespace engine
