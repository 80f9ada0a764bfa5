#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/data/level_par_table.h"

using game::LevelParError;
using game::LevelParTable;

namespace {

TEST(LevelParTable, ReadsTheShippedTableAndLeavesUnlistedLevelsWithoutAFigure) {
  std::ifstream in(std::filesystem::path(KA_CONTENT_DIR) / "level_par.json");
  LevelParTable table = LevelParTable::parse(nlohmann::json::parse(in), "level_par.json");
  EXPECT_GE(table.size(), 20u);
  EXPECT_EQ(table.fewestPunches(1), 1);
  EXPECT_EQ(table.fewestPunches(100000), std::nullopt);
}

TEST(LevelParTable, AFaultyEntryIsRefusedNamingTheFileTheEntryAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"([])", "par.json: levels: expected a list"},
      {R"({"levels": {}})", "par.json: levels: expected a list"},
      {R"({"levels": [7]})", "par.json: levels[0]: expected {"},
      {R"({"levels": [{"fewestPunches": 2}]})", "par.json: levels[0].id: missing"},
      {R"({"levels": [{"id": 1, "fewestPunches": 0}]})", "par.json: levels[0].fewestPunches: expected a whole number from 1, not 0"},
      {R"({"levels": [{"id": 1, "fewestPunches": 1.5}]})", "par.json: levels[0].fewestPunches: expected a whole number"},
      {R"({"levels": [{"id": -3, "fewestPunches": 1}]})", "par.json: levels[0].id: expected a whole number"},
      {R"({"levels": [{"id": 2, "fewestPunches": 1}, {"id": 2, "fewestPunches": 3}]})",
       "par.json: levels[1].id: level 2 is listed twice"},
  };
  for (const Case& c : cases) {
    try {
      LevelParTable::parse(nlohmann::json::parse(c.text), "par.json");
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const LevelParError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

}  // namespace
