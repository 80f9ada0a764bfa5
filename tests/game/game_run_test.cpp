// The one assembly of a run: the host it plays against, the store it keeps, a part that cannot
// be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/host/recording_host.h"
#include "engine/log/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/engine.h"
#include "game/game_run.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Makes an empty folder for one test. The process id keeps test programs running side by side
// apart, the name separates tests within one program, and removing the folder first clears what an
// earlier run with the same id left.
fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("ka_run_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(GameRun, TheBootAsksTheChosenHostForTheAdType) {
  {
    // Declared before the run so that it is destroyed after it; the run keeps a pointer to the
    // sink.
    engine::CaptureSink log;
    GameRun run({.contentRoot = KA_CONTENT_DIR, .logSinks = {&log}, .host = RunHost::Recording});
    ASSERT_NE(run.recordingHost(), nullptr);
    EXPECT_EQ(run.desktopHost(), nullptr);
    run.boot();
    EXPECT_EQ(run.recordingHost()->count("getGGtype"), 1);
  }
  {
    engine::CaptureSink log;
    GameRun run({.contentRoot = KA_CONTENT_DIR, .logSinks = {&log}, .host = RunHost::Desktop,
                 .desktopHost = {.adType = 3}});
    ASSERT_NE(run.desktopHost(), nullptr);
    EXPECT_EQ(run.recordingHost(), nullptr);
    run.boot();
    // The ad type set in the options comes back as the host's answer, which shows that the
    // settings reach it.
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "host: activity.getGGtype() -> 3"));
    EXPECT_THROW(run.boot(), GameRunError) << "a run boots once";
  }
}

TEST(GameRun, AFileStoreKeepsTheProgressForTheNextRun) {
  fs::path file = scratch("prefs") / "prefs.json";
  {
    // The block ends this run before the next one opens the file, so the value can only have
    // travelled through the file.
    GameRun run({.contentRoot = KA_CONTENT_DIR, .prefsFile = file});
    run.boot();
    run.engine().prefs().setInt("LastLevelID", 7);
  }
  GameRun again({.contentRoot = KA_CONTENT_DIR, .prefsFile = file});
  // The fallback 0 differs from the stored 7, so a lost value cannot pass unnoticed.
  EXPECT_EQ(again.engine().prefs().getInt("LastLevelID", 0), 7);
  GameRun fresh({.contentRoot = KA_CONTENT_DIR});
  EXPECT_EQ(fresh.engine().prefs().getInt("LastLevelID", 0), 0) << "without a file the store starts empty";
}

TEST(GameRun, AnAudioCaptureThatCannotBeWrittenRefusesTheRun) {
  // Only the scratch folder itself exists; the folders below it do not, so the output file cannot
  // be created.
  fs::path bad = scratch("capture") / "no" / "such" / "folder" / "out.wav";
  try {
    GameRunOptions options;  // named: GCC 12 warns about a braced temporary destroyed by the throw
    options.contentRoot = KA_CONTENT_DIR;
    options.audioCapture = bad;
    GameRun run(std::move(options));
    // Reached only if the constructor did not throw.
    FAIL() << "the run was made";
  } catch (const GameRunError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot capture audio"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace game
