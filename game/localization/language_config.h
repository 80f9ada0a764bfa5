#pragma once
// The fixed translation table: 155 rows of {"1.0", Chinese, English}. Rows are searched in order
// and the first match wins, so a text that stands twice is only ever found in its first row.
#include <array>
#include <string_view>
#include <vector>

namespace game {

struct LanguageConfig {
  using Row = std::array<std::string_view, 3>;
  static const std::vector<Row>& languageArray();
};

}  // namespace game
