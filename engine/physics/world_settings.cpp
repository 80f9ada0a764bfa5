#include "engine/physics/world_settings.h"

#include <nlohmann/json.hpp>

#include "engine/content/content_files.h"

namespace engine {

namespace {
constexpr int kLargestPool = 65536;
}

PhysicsWorldDef worldDefFromContent(const ContentFiles& files, PhysicsWorldDef def, std::string& error) {
  error.clear();
  if (!files.exists(kWorldSettingsFile)) return def;
  std::string where = files.describe(kWorldSettingsFile);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(files.readText(kWorldSettingsFile), nullptr, true, true);
  } catch (const std::exception& e) {
    error = where + ": " + e.what();
    return def;
  }
  if (!j.is_object()) {
    error = where + ": not an object";
    return def;
  }
  PhysicsWorldDef read = def;
  for (auto [field, into] : {std::pair{"contactPoolSize", &read.contactPoolSize}, std::pair{"bodyRoom", &read.bodyRoom}}) {
    auto it = j.find(field);
    if (it == j.end()) continue;
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > kLargestPool) {
      error = where + ": field '" + field + "' must be a whole number from 1 to " + std::to_string(kLargestPool);
      return def;
    }
    *into = it->get<int>();
  }
  return read;
}

}  // namespace engine
