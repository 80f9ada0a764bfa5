#include "game/data/level_par_table.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

int wholeNumberAtLeastOne(const nlohmann::json& entry, const char* field, const std::string& where) {
  auto it = entry.find(field);
  if (it == entry.end()) throw LevelParError(where + "." + field + ": missing");
  if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 1000000)
    throw LevelParError(where + "." + field + ": expected a whole number from 1, not " + it->dump());
  return it->get<int>();
}

}  // namespace

LevelParTable LevelParTable::parse(const nlohmann::json& document, const std::string& file) {
  if (!document.is_object() || !document.contains("levels") || !document["levels"].is_array())
    throw LevelParError(file + ": levels: expected a list of {\"id\", \"fewestPunches\"}");
  LevelParTable table;
  const nlohmann::json& levels = document["levels"];
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::string where = file + ": levels[" + std::to_string(i) + "]";
    if (!levels[i].is_object()) throw LevelParError(where + ": expected {\"id\", \"fewestPunches\"}");
    int id = wholeNumberAtLeastOne(levels[i], "id", where);
    int fewest = wholeNumberAtLeastOne(levels[i], "fewestPunches", where);
    if (!table.fewest_.emplace(id, fewest).second)
      throw LevelParError(where + ".id: level " + std::to_string(id) + " is listed twice");
  }
  return table;
}

std::optional<int> LevelParTable::fewestPunches(int level) const {
  auto it = fewest_.find(level);
  if (it == fewest_.end()) return std::nullopt;
  return it->second;
}

}  // namespace game
