#pragma once
// The fewest punches each level can be won in, as the autoplay measured them (level_par.json:
// {"levels": [{"id": 1, "fewestPunches": 1}, ...]}). A level with no entry has no figure.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

struct LevelParError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LevelParTable {
 public:
  // Throws LevelParError naming `file`, the entry's path and the field (an id twice, an id or a
  // count that is not a whole number of at least 1).
  static LevelParTable parse(const nlohmann::json& document, const std::string& file);

  std::optional<int> fewestPunches(int level) const;
  std::size_t size() const { return fewest_.size(); }

 private:
  std::map<int, int> fewest_;
};

}  // namespace game
