/*
 * Turns a JSON object of friction and bounciness values into a PhysicsMaterialAsset. The load
 * trait maps an asset name to a path under physics/ and gives the content cache a function that
 * reads the text and passes it to the parser. Keys that are left out keep the asset's defaults,
 * while unreadable files and bad values throw with the file named in the message.
 */
#include "engine/physics/physics_material_asset.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

// Only a missing key gives the fallback. A key that is present with null or a string is an error,
// so a mistake in the content does not pass as a default.
float readValue(const nlohmann::json& j, const char* key, float fallback, const std::string& file) {
  if (!j.contains(key)) return fallback;
  const auto& v = j.at(key);
  if (!v.is_number()) throw std::runtime_error(file + ": " + key + " must be a number");
  float f = v.get<float>();
  if (!std::isfinite(f) || f < 0) throw std::runtime_error(file + ": " + key + " must be a finite number >= 0");
  return f;
}

}  // namespace

std::shared_ptr<PhysicsMaterialAsset> parsePhysicsMaterial(std::string_view text, const std::string& file,
                                                           const std::string& name) {
  // The false turns off the parser's exceptions, so bad syntax comes back as a discarded value and
  // is reported below with the file's name. The true allows comments in the JSON.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error(file + ": not a JSON object");
  auto m = std::make_shared<PhysicsMaterialAsset>();
  m->name = name;
  m->staticFriction = readValue(j, "staticFriction", m->staticFriction, file);
  m->dynamicFriction = readValue(j, "dynamicFriction", m->dynamicFriction, file);
  m->bounciness = readValue(j, "bounciness", m->bounciness, file);
  if (m->bounciness > 1) throw std::runtime_error(file + ": bounciness must be 0..1");
  return m;
}

std::shared_ptr<PhysicsMaterialAsset> AssetTraits<PhysicsMaterialAsset>::load(Engine& engine, const std::string& name) {
  ContentStore& content = engine.content();
  std::string path = content.resolve("physics/" + name + ".json");
  return content.cached<PhysicsMaterialAsset>(name, [&] {
    std::string file = content.files().describe(path);
    std::string text;
    try {
      text = content.files().readText(path);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("cannot open physics material: ") + e.what());
    }
    return parsePhysicsMaterial(text, file, name);
  });
}

}  // namespace engine
