#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "app/scenario.h"
#include "game/gameplay/level_manager.h"
#include "game_harness.h"

namespace {

struct Played {
  int level, punches;
  bool won;
};

std::vector<Played> autoplay(const std::string& script, std::string& output) {
  auto file = std::filesystem::temp_directory_path() / ("gameplay_autoplay_" + std::to_string(::getpid()) + ".scn");
  // The unnamed stream closes at the end of this statement, so the script is fully written before
  // the scenario reads it.
  std::ofstream(file) << script;
  std::ostringstream out;
  app::ScenarioOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  int rc = app::runScenario(file, options, out);
  std::filesystem::remove(file);
  output = out.str();
  // A fatal assertion cannot be used in a function that returns a value, so a failed run is
  // recorded here and parsing goes on.
  EXPECT_EQ(rc, 0) << output;
  std::vector<Played> played;
  // A line such as "[D] autoplay level=7 punches=3 seconds=4.2 won=true" becomes {7, 3, true}; the
  // seconds must be present but are not kept.
  std::regex line(R"(\[D\] autoplay level=(\d+) punches=(\d+) seconds=[0-9.]+ won=(true|false))");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    played.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3] == "true"});
  return played;
}

// Standing roles per level, from the levels' role lists.
std::vector<int> rolesPerLevel() {
  game::testing::GameHarness h;
  h.loadLevelScene();
  std::vector<int> out;
  engine::Transform& root = h.at("/LevelRoot").transform();
  for (int i = 0; i < root.childCount(); ++i)
    out.push_back(static_cast<int>(root.child(i)->object().getComponent<game::LevelManager>()->roles.size()));
  return out;
}

TEST(GameplayAutoplay, FromAFreshStoreEveryLevelIsWonWithChainReactionsOnTheWay) {
  std::string output;
  auto played = autoplay("boot\nautoplay\n", output);
  const std::vector<int> roles = rolesPerLevel();
  ASSERT_GE(roles.size(), 20u);
  ASSERT_EQ(played.size(), roles.size()) << output;
  int chains = 0;
  for (std::size_t i = 0; i < roles.size(); ++i) {
    EXPECT_EQ(played[i].level, static_cast<int>(i) + 1);
    EXPECT_TRUE(played[i].won) << "level " << i + 1;
    EXPECT_GE(played[i].punches, 1);
    if (played[i].punches < roles[i]) ++chains;
  }
  // Behind their doors the last roles can only be reached once the button has been punched.
  for (int doorLevel : {7, 18, 22})
    if (doorLevel <= static_cast<int>(played.size())) {
      EXPECT_GE(played[doorLevel - 1].punches, 3) << doorLevel;
    }
  EXPECT_GE(chains, 3) << "one punch should clear more than one role in several levels\n" << output;
  EXPECT_NE(output.find("发生碰撞"), std::string::npos);

  // Each level tells, once and in order, when its bodies came to rest after the last punch, or
  // that they still moved when it was hidden: every level's pile is at rest within 4 s, before
  // the level hides 3 s after the win.
  std::regex rest(R"(\[D\] autoplay rest level=(\d+) (after=([0-9.]+)|never \(moving when it hides, ([0-9.]+) m/s\) /\S+))");
  std::vector<int> restLevels;
  for (std::sregex_iterator it(output.begin(), output.end(), rest), end; it != end; ++it) {
    restLevels.push_back(std::stoi((*it)[1]));
    EXPECT_TRUE((*it)[3].matched) << it->str();
    if ((*it)[3].matched) {
      EXPECT_LE(std::stod((*it)[3]), 4.0) << it->str();
    }
  }
  std::vector<int> expected(roles.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i) + 1;
  EXPECT_EQ(restLevels, expected) << output;
}

// Level 1's one ragdoll, watched for 10 s after the win, comes to rest (its island falls asleep):
// its own pose, written back and read again through the bone hierarchy, must not count as a
// move by code that wakes a bone every so often.
TEST(GameplayAutoplay, ALoneRagdollComesToRestWhenTheLevelStaysShown) {
  std::string output;
  auto played = autoplay("set GameManager_ZAP.delayTime 10\nboot\nautoplay 1\n", output);
  ASSERT_EQ(played.size(), 1u) << output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(output, m, std::regex(R"(\[D\] autoplay rest level=1 after=([0-9.]+))"))) << output;
  EXPECT_LT(std::stod(m[1]), 8.0) << output;
}

TEST(GameplayAutoplay, PlaysOnFromTheCurrentLevel) {
  std::string output;
  auto played = autoplay("prefs LastLevelID=7\nboot\nautoplay 2\n", output);
  ASSERT_EQ(played.size(), 2u) << output;
  EXPECT_EQ(played[0].level, 7);
  EXPECT_EQ(played[1].level, 8);
  EXPECT_TRUE(played[0].won && played[1].won);
  EXPECT_GE(played[0].punches, 3) << "the hidden role needs the button first";
}

}  // namespace
