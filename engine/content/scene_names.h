#pragma once
// What a scene or prefab file names: the prefab files it includes and every plain name in it
// (some of them sprites, clips, meshes), so that a load can read and decode them ahead.
#include <nlohmann/json_fwd.hpp>

#include <set>
#include <string>
#include <vector>

namespace engine {

void namedIn(const nlohmann::json& j, std::vector<std::string>& prefabs, std::set<std::string>& names);

}  // namespace engine
