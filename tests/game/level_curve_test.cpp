// The measure of a level's difficulty, by playing it: the fewest punches and a random player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "app/scenario.h"

namespace {

struct Played {
  int rc;
  std::string output;
};

Played scenario(const std::string& script) {
  auto file = std::filesystem::temp_directory_path() / ("level_curve_" + std::to_string(::getpid()) + ".scn");
  std::ofstream(file) << script;
  std::ostringstream out;
  app::ScenarioOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  int rc = app::runScenario(file, options, out);
  std::filesystem::remove(file);
  return {rc, out.str()};
}

TEST(LevelCurve, OneRoleInTheOpenTakesOnePunchAndADoorTakesItsButtonFirst) {
  Played r = scenario("boot\nlevel-curve 1 1 5 1\nlevel-curve 7 7 5 1\n");
  ASSERT_EQ(r.rc, 0) << r.output;
  std::regex line(R"(\[D\] level-curve level=(\d+) stage=(\w+) roles=(\d+) fewest=(\d+) winrate=([0-9.]+) trials=5 tries=\d+)");
  std::vector<std::smatch> found;
  for (std::sregex_iterator it(r.output.begin(), r.output.end(), line), end; it != end; ++it) found.push_back(*it);
  ASSERT_EQ(found.size(), 2u) << r.output;
  // Level 1: one role, one punch, and any tap at it wins.
  EXPECT_EQ(found[0][1], "1");
  EXPECT_EQ(found[0][2], "park");
  EXPECT_EQ(found[0][3], "1");
  EXPECT_EQ(found[0][4], "1");
  EXPECT_EQ(found[0][5], "1.000");
  // Level 7: two roles, one behind a door that only its button opens: three punches, and a
  // player who only taps at roles never gets through.
  EXPECT_EQ(found[1][1], "7");
  EXPECT_EQ(found[1][3], "2");
  EXPECT_EQ(found[1][4], "3");
  EXPECT_EQ(found[1][5], "0.000");
}

TEST(LevelCurve, LevelsOutsideTheSetAndBadNumbersStopTheRun) {
  for (const char* line : {"level-curve 0 1 5 1", "level-curve 1 999 5 1", "level-curve 3 2 5 1", "level-curve 1 1 x 1",
                           "level-curve 1 1 5"}) {
    Played r = scenario(std::string("boot\n") + line + "\n");
    EXPECT_EQ(r.rc, 2) << line;
    EXPECT_NE(r.output.find("[E] scenario line 2:"), std::string::npos) << line << "\n" << r.output;
  }
}

}  // namespace
