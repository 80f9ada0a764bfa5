#include "engine/physics/physics_material_asset.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

float readValue(const nlohmann::json& j, const char* key, float fallback, const std::string& file) {
  if (!j.contains(key)) return fallback;
  const auto& v = j.at(key);
  if (!v.is_number()) throw std::runtime_error(file + ": " + key + " must be a number");
  float f = v.get<float>();
  if (!std::isfinite(f) || f < 0) throw std::runtime_error(file + ": " + key + " must be a finite number >= 0");
  return f;
}

}  // namespace

std::shared_ptr<PhysicsMaterialAsset> AssetTraits<PhysicsMaterialAsset>::load(Engine& engine, const std::string& name) {
  ContentStore& content = engine.content();
  std::filesystem::path file = content.resolve("physics/" + name + ".json");
  return content.cached<PhysicsMaterialAsset>(name, [&] {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open physics material " + file.string());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error(file.string() + ": not a JSON object");
    auto m = std::make_shared<PhysicsMaterialAsset>();
    m->name = name;
    m->staticFriction = readValue(j, "staticFriction", m->staticFriction, file.string());
    m->dynamicFriction = readValue(j, "dynamicFriction", m->dynamicFriction, file.string());
    m->bounciness = readValue(j, "bounciness", m->bounciness, file.string());
    if (m->bounciness > 1) throw std::runtime_error(file.string() + ": bounciness must be 0..1");
    return m;
  });
}

}  // namespace engine
