// The phone's way in: its folders and its host, then the same window game as the desktop's.
#include "app/phone_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app_test_support.h"
#include "window_boot.h"
#include "engine/host/recording_host.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/gl_context.h"
#include "game/ui/level_page.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(PhoneStart, TheWindowGameTakesTheFoldersAndTheHostTheActivityGives) {
  const fs::path files = fs::temp_directory_path() / ("ka-phone-" + std::to_string(::getpid()));
  fs::remove_all(files);
  fs::create_directories(files);
  int hostsMade = 0;
  PhoneStart start{.content = KA_CONTENT_ARCHIVE,
                   .filesFolder = files,
                   .makeHost = [&](engine::Engine&) -> std::unique_ptr<engine::Host> {
                     ++hostsMade;
                     return std::make_unique<engine::RecordingHost>();
                   },
                   .quitAfterSeconds = 1.5};
  const WindowGameOptions w = phoneWindowOptions(start);
  EXPECT_EQ(w.run.contentRoot, fs::path(KA_CONTENT_ARCHIVE));
  EXPECT_EQ(w.run.prefsFile, files / "prefs.json");
  EXPECT_EQ(w.recordsFolder, files / "records");
  EXPECT_EQ(w.run.host, game::RunHost::Given);

  // The window game on those options (on a hidden context: playOnPhone's runWindowGame wants a
  // window a player sees), through its first level page.
  {
    std::unique_ptr<engine::GlContext> context = testing::hiddenContext(540, 960);
    WindowGame window(*context, w);
    testing::bootThroughLoads(window);
    for (int i = 0; i < 300 && !window.engine().findObjectOfType<game::LevelPage_ZAP>(); ++i) ASSERT_TRUE(window.step(1.0 / 60));
    ASSERT_NE(window.engine().findObjectOfType<game::LevelPage_ZAP>(), nullptr);
    window.engine().prefs().setInt("LastLevelID", 3);
    EXPECT_EQ(hostsMade, 1) << "the run talks to the host the activity gave";
  }
  EXPECT_TRUE(fs::exists(files / "prefs.json")) << "the game's preferences went into the app's folder";
  EXPECT_TRUE(fs::is_directory(files / "records")) << "so did its session record";
  fs::remove_all(files);

  EXPECT_THROW(phoneWindowOptions(PhoneStart{.content = KA_CONTENT_ARCHIVE, .filesFolder = files, .makeHost = {}}),
               std::invalid_argument);
}

}  // namespace
}  // namespace app
