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
  if (auto it = j.find("contactPoolSize"); it != j.end()) {
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > kLargestPool) {
      error = where + ": field 'contactPoolSize' must be a whole number from 1 to " + std::to_string(kLargestPool);
      return def;
    }
    def.contactPoolSize = it->get<int>();
  }
  return def;
}

}  // namespace engine
