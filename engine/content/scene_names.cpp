#include "engine/content/scene_names.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {

bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

}  // namespace

void namedIn(const nlohmann::json& j, std::vector<std::string>& prefabs, std::set<std::string>& names) {
  std::vector<const nlohmann::json*> stack{&j};
  while (!stack.empty()) {
    const nlohmann::json* n = stack.back();
    stack.pop_back();
    if (n->is_object()) {
      for (auto& [k, v] : n->items()) {
        if (k == "prefab" && v.is_string()) prefabs.push_back(v.get<std::string>());
        stack.push_back(&v);
      }
    } else if (n->is_array()) {
      for (auto& v : *n) stack.push_back(&v);
    } else if (n->is_string() && plainName(n->get<std::string>())) {
      names.insert(n->get<std::string>());
    }
  }
}

}  // namespace engine
