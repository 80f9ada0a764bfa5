// The runner's drawing: screenshot and render-stats commands, and --screenshot of the last frame.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/scenario.h"
#include "tests/support/scratch_working_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class ScenarioRenderTest : public test_support::ScratchWorkingFolder {
 protected:
  // A scenario's screenshots go below the working folder.
  ScenarioRenderTest() : ScratchWorkingFolder("ka-scenario-render-") {}

  // The stream is a temporary that closes at the end of its statement, so the script is fully on
  // disk before runScenario opens it. A second play overwrites run.scn. The options come by value,
  // so setting the run's fields leaves the caller's copy alone.
  int play(const std::string& script, ScenarioOptions options = {}) {
    fs::path file = dir / "run.scn";
    std::ofstream(file) << script;
    options.run.contentRoot = KA_CONTENT_DIR;
    options.run.screenWidth = 270;
    options.run.screenHeight = 480;
    return runScenario(file, options, out);
  }
  // Reads the image's header only: a missing or unreadable file gives false, and the pixels are
  // not checked.
  static bool pngOfSize(const fs::path& file, int w, int h) {
    int x = 0, y = 0, n = 0;
    if (!stbi_info(file.c_str(), &x, &y, &n)) return false;
    return x == w && y == h;
  }

  std::ostringstream out;
};

TEST_F(ScenarioRenderTest, ScreenshotAndRenderStatsDrawTheRunAsItStands) {
  fs::path shot = "shots/page.png";
  ASSERT_EQ(play("boot\nseconds 1\nscreenshot " + shot.string() + "\nrender-stats\n"), 0) << out.str();
  EXPECT_TRUE(pngOfSize(shot, 270, 480)) << "the folder is made and the frame has the run's screen size";
  EXPECT_NE(out.str().find("[D] screenshot " + shot.string() + "\n"), std::string::npos) << out.str();
  std::smatch m;
  std::string text = out.str();
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(\[D\] render drawCalls=(\d+) triangles=(\d+) shadowDrawCalls=(\d+) shadowTriangles=(\d+) depthDrawCalls=(\d+)\n)"))) << text;
  EXPECT_GT(std::stoi(m[1]), 0);
  EXPECT_GT(std::stoi(m[2]), 0);
}

TEST_F(ScenarioRenderTest, TheScreenshotOptionWritesTheLastFrameWithoutChangingTheOutput) {
  ASSERT_EQ(play("boot\nseconds 0.5\n"), 0);
  std::string plain = out.str();
  // Without this the second run's text would follow the first's and the comparison with plain
  // would fail.
  out.str("");
  ScenarioOptions options;
  options.screenshot = dir / "last.png";
  ASSERT_EQ(play("boot\nseconds 0.5\n", options), 0);
  EXPECT_EQ(out.str(), plain);
  EXPECT_TRUE(pngOfSize(dir / "last.png", 270, 480));
}

TEST_F(ScenarioRenderTest, BadScreenshotLinesStopTheRunWithAReason) {
  EXPECT_EQ(play("screenshot\n"), 2);
  EXPECT_NE(out.str().find("[E] scenario line 1: usage: screenshot FILE.png"), std::string::npos) << out.str();
  out.str("");
  fs::create_directories(dir / "taken.png");  // a folder where the file should go
  EXPECT_EQ(play("render-stats 3\n"), 2);
  EXPECT_NE(out.str().find("usage: render-stats"), std::string::npos);
  out.str("");
  EXPECT_EQ(play("screenshot taken.png\n"), 2);
  EXPECT_NE(out.str().find("[E] scenario line 1: "), std::string::npos) << out.str();
  // Nothing outside the working folder: neither an absolute path nor one that climbs out.
  for (const char* line : {"screenshot /tmp/ka-outside.png\n", "screenshot shots/../../ka-outside.png\n"}) {
    out.str("");
    EXPECT_EQ(play(line), 2) << line;
    EXPECT_NE(out.str().find("[E] scenario line 1: screenshot: "), std::string::npos) << out.str();
  }
  EXPECT_FALSE(fs::exists("/tmp/ka-outside.png"));
  EXPECT_FALSE(fs::exists(dir.parent_path() / "ka-outside.png"));
}

TEST_F(ScenarioRenderTest, AContactSheetLaysTheNumberedFramesOutInRows) {
  // Three frames of 270 x 480, a third of that each, two to a row, 6 pixels apart.
  ASSERT_EQ(play("boot\nseconds 1\nsheet-cell 1\nsheet-cell 2\nsheet-cell 13\nsheet-write sheet.png 2\n"), 0) << out.str();
  EXPECT_NE(out.str().find("[D] sheet-write sheet.png 3 cells\n"), std::string::npos) << out.str();
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load("sheet.png", &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 2 * 90 + 3 * 6);
  EXPECT_EQ(h, 2 * 160 + 3 * 6);
  auto at = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * w + x) * 4; };
  // The gap, the label's dark box and a white dot of the "1" (its top row: the middle bit).
  EXPECT_EQ(at(2, 2)[0], 40);
  EXPECT_EQ(at(6 + 1, 6 + 1)[0], 20);
  EXPECT_EQ(at(6 + 4 + 4 + 1, 6 + 4 + 1)[0], 255);
  // The fourth place of the second row stays the background.
  EXPECT_EQ(at(w - 10, h - 10)[0], 40);
  stbi_image_free(px);
}

TEST_F(ScenarioRenderTest, ASheetWithoutCellsOrWithABadColumnCountStopsTheRun) {
  EXPECT_EQ(play("boot\nsheet-write sheet.png 2\n"), 2);
  EXPECT_EQ(play("boot\nsheet-cell 1\nsheet-write sheet.png 0\n"), 2);
  EXPECT_EQ(play("boot\nsheet-cell 1\nsheet-write ../ka-outside-sheet.png 1\n"), 2);
  EXPECT_FALSE(fs::exists(dir.parent_path() / "ka-outside-sheet.png"));
  EXPECT_FALSE(fs::exists("sheet.png"));
}

}  // namespace
}  // namespace app
