// Playing where there is no display: one line saying so, then the headless autoplay with a
// screenshot per level in the folder it names.
#include "app/desktop_play.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace app {
namespace {

namespace fs = std::filesystem;

// Quiet, as a player starts it: warnings and errors only, then one closing line.
TEST(DesktopPlay, WithoutADisplayItSaysSoAndAutoplaysEveryLevelWithAScreenshotEach) {
  // The process id keeps parallel test runs out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("ka-desktop-play-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Both variables go, since either X11 or Wayland would count as a display.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Saved data is directed under the temporary folder, so the prefs.json check below looks there
  // and not at the real progress of whoever runs the test.
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);

  DesktopPlayOptions options;
  options.game.run.contentRoot = KA_CONTENT_DIR;
  options.game.run.screenWidth = 180;
  options.game.run.screenHeight = 320;
  options.shotsFolder = dir / "shots";
  options.game.printLevel = engine::LogLevel::Warning;
  std::ostringstream out;
  // ASSERT rather than EXPECT: after a failed run the checks on text and files below would only
  // add noise.
  ASSERT_EQ(playOnDesktop(options, out), 0) << out.str();

  std::string text = out.str();
  std::string first = text.substr(0, text.find('\n'));
  // rfind with start 0 can match only at index 0, which makes it a prefix test.
  EXPECT_EQ(first.rfind("knockabout: no display (", 0), 0u) << first;
  EXPECT_NE(first.find((dir / "shots").string()), std::string::npos) << "the line names the folder: " << first;
  // File names carry two digits, so level 7 is looked for as level_07.png.
  for (int level = 1; level <= 20; ++level) {
    EXPECT_TRUE(fs::exists(dir / "shots" / fmt::format("level_{:02}.png", level))) << level;
  }
  for (const char* chatter : {"[I]", "[D]", "[H]"}) EXPECT_EQ(text.find(chatter), std::string::npos) << chatter << "\n" << text;
  // The text ends in a newline, so the search starts one character before it: in "a\nb\n", size 4,
  // it starts at 2, finds the newline at 1 and takes the last line from 2.
  std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  std::string expectedStart = "knockabout: 20 levels won, ";
  EXPECT_EQ(last.rfind(expectedStart, 0), 0u) << last;
  // atoi stops at the first non-digit, so it reads just the count after the fixed start. Without a
  // number there it gives 0, which fails the next check; that check wants at least one punch per
  // level.
  int punches = std::atoi(last.c_str() + expectedStart.size());
  EXPECT_GE(punches, 20) << last;
  EXPECT_NE(last.find("; screenshots in " + fs::absolute(dir / "shots").string()), std::string::npos) << last;
  EXPECT_TRUE(fs::exists(dir / "shots" / "level_page.png"));
  EXPECT_TRUE(fs::exists(dir / "shots" / "result_panel.png"));
  EXPECT_EQ(text.find("[E]"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir / "data" / "knockabout" / "prefs.json")) << "the player's progress is left alone";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace app
