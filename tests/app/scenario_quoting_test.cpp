// A session record is data: whatever a host or a player sent reads back as exactly the same
// argument, and playing a record runs only the commands a record is written in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.h"
#include "app/scenario_replay.h"
#include "app/session_record.h"
#include "tests/support/scratch_working_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> roundTrip(const std::string& text) {
  return splitScenarioLine("post M " + scenarioArgument(text));
}

TEST(ScenarioQuoting, EveryByteSequenceReadsBackAsOneArgument) {
  std::vector<std::string> texts = {
      "", " ", "plain", "two words", "\"", "\"\"", "a\"b", "\\", "\\\\", "end\\", "\\\"", "x\ny", "\r\n", "\t",
      "ends in a quote\"", "\"\nscreenshot evil.png\n\"", "{SERVE}", "# not a comment", "\xff\xfe", "\xc3",
      "\xe4\xb8\xad\xe6\x96\x87", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", std::string("nul\0byte", 8)};
  std::string everyByte;
  for (int b = 0; b < 256; ++b) {
    texts.emplace_back(1, static_cast<char>(b));
    everyByte += static_cast<char>(b);
  }
  texts.push_back(everyByte);
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::string argument = scenarioArgument(text);
    EXPECT_EQ(argument.find_first_of("\n\r"), std::string::npos) << "a line break would start a line of its own";
    EXPECT_EQ(roundTrip(text), (std::vector<std::string>{"post", "M", text}));
  }
  // Text that needs nothing stays as it is, valid UTF-8 included; the rest is quoted.
  EXPECT_EQ(scenarioArgument("onRetrurnBtnStr"), "onRetrurnBtnStr");
  EXPECT_EQ(scenarioArgument("\xe4\xb8\xad"), "\xe4\xb8\xad");
  EXPECT_EQ(scenarioArgument("a \"b\"\n"), "\"a \\\"b\\\"\\n\"");
  EXPECT_EQ(scenarioArgument("\xff"), "\"\\xff\"");
}

TEST(ScenarioQuoting, BrokenEscapesAreRefused) {
  for (const char* line : {"post M \"a\\q\"", "post M \"\\x4\"", "post M \"\\xzz\"", "post M \"ends\\"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(splitScenarioLine(line), ScenarioError);
  }
  // Outside quotes a backslash is an ordinary character, as it always was.
  EXPECT_EQ(splitScenarioLine("post a\\b"), (std::vector<std::string>{"post", "a\\b"}));
}

class RecordPlayback : public test_support::ScratchWorkingFolder {
 protected:
  RecordPlayback() : ScratchWorkingFolder("ka-record-data-") {}
  int play(const fs::path& file, ScenarioLanguage language = ScenarioLanguage::Auto) {
    ScenarioOptions options;
    options.run.contentRoot = KA_CONTENT_DIR;
    options.language = language;
    out.str("");
    return runScenario(file, options, out);
  }
  std::ostringstream out;
};

// A host callback argument that holds a quote and line breaks stays inside its post line.
TEST_F(RecordPlayback, AHostileCallbackArgumentStaysOneArgumentOfItsPostLine) {
  const std::string hostile = "x\"\nscreenshot evil.png\nserve /\n\"";
  {
    SessionStart start{.gameVersion = gameVersion(), .contentDigest = "0", .seed = 1, .screenWidth = 1080, .screenHeight = 1920};
    SessionRecorder recorder(dir / "session.scn", start);
    recorder.frame(1.0 / 60, 1080, 1920, {{"onRetrurnBtnStr", hostile}}, std::nullopt);
    recorder.finish("0");
  }
  std::ifstream in(dir / "session.scn");
  std::vector<std::vector<std::string>> posts;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> args = splitScenarioLine(line);
    EXPECT_TRUE(isRecordCommand(args[0])) << line;
    if (args[0] == "post") posts.push_back(args);
  }
  EXPECT_EQ(posts, (std::vector<std::vector<std::string>>{{"post", "onRetrurnBtnStr", hostile}}));
  EXPECT_EQ(play(dir / "session.scn"), 0) << out.str();
  EXPECT_FALSE(fs::exists(dir / "evil.png"));
}

TEST_F(RecordPlayback, ARecordRunsOnlyRecordCommandsUnlessThePlayerAsksForAll) {
  std::ofstream(dir / "report.scn") << "record v 0\nboot\nstep 0.016\nscreenshot taken.png\n";
  EXPECT_EQ(play(dir / "report.scn"), 2);
  EXPECT_NE(out.str().find("[E] scenario line 4: a session record plays only the commands a record is written in"),
            std::string::npos)
      << out.str();
  EXPECT_FALSE(fs::exists(dir / "taken.png"));
  // A record played as one (--replay) cannot shed the rule by leaving its record line out.
  std::ofstream(dir / "bare.scn") << "boot\nscreenshot taken.png\n";
  EXPECT_EQ(play(dir / "bare.scn", ScenarioLanguage::RecordOnly), 2);
  EXPECT_FALSE(fs::exists(dir / "taken.png"));
  EXPECT_EQ(play(dir / "report.scn", ScenarioLanguage::Full), 0) << out.str();
  EXPECT_TRUE(fs::exists(dir / "taken.png"));
}

// A file that never ends its line stops at the bound instead of filling the memory.
TEST_F(RecordPlayback, ALineLongerThanAMegabyteStopsTheRun) {
  std::ofstream(dir / "long.scn") << "boot\npost M \"" << std::string((1 << 20) + 10, 'x') << "\"\nstep 0.016\n";
  EXPECT_EQ(play(dir / "long.scn"), 2);
  EXPECT_NE(out.str().find("[E] scenario line 2: longer than 1048576 bytes"), std::string::npos) << out.str().substr(0, 300);
}

// A record's content digest reads every content file: it is computed once a run, not once per
// record line (a file added to the content during the run does not change what later lines compare).
TEST_F(RecordPlayback, TheContentDigestIsComputedOnceARun) {
  fs::copy(KA_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  const std::string digest = contentDigest(dir / "content");
  std::ofstream(dir / "twice.scn") << "record " << gameVersion() << " " << digest << "\nstep 0.016\nrecord "
                                   << gameVersion() << " " << digest << "\n";
  ScenarioOptions options;
  options.run.contentRoot = dir / "content";
  int code = runScenario(dir / "twice.scn", options, out, [&](ScenarioSession& s) {
    s.extension<ReplayHooks>().afterStep = [&](ScenarioSession&, double) {
      std::ofstream(dir / "content" / "added.txt") << "changed";
    };
  });
  EXPECT_EQ(code, 0) << out.str();
  EXPECT_NE(contentDigest(dir / "content"), digest) << "the content did change";
  EXPECT_EQ(out.str().find("this record was made by"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace app
