#include "app/desktop_play.h"

#include <ostream>

#include "app/desktop_host_options.h"
#include "app/scenario_render.h"
#include "app/window_game.h"
#include "engine/prefs/user_data_dir.h"
#include "engine/render/gl_context.h"

namespace app {

namespace {

constexpr int kAutoplayLevels = 20;

std::string levelShot(int level) {
  std::string n = std::to_string(level);
  return "level_" + std::string(n.size() < 2 ? 2 - n.size() : 0, '0') + n + ".png";
}

}  // namespace

int playOnDesktop(const DesktopPlayOptions& options, std::ostream& out) {
  std::string why;
  if (displayAvailable(why)) {
    WindowGameOptions w;
    w.contentRoot = options.game.contentRoot;
    w.prefsFile = options.game.prefsFile;
    w.host = options.host;
    w.audioCapture = options.game.audioCapture;
    w.quitAfterSeconds = options.seconds.value_or(0);
    w.screenshotOnQuit = options.game.screenshot;
    try {
      return runWindowGame(w);
    } catch (const engine::GlContextError& e) {
      why = e.what();
    }
  }
  std::filesystem::path folder = options.shotsFolder.value_or(engine::userDataDir() / "autoplay");
  out << "knockabout: no display (" << why << "); playing headless instead, screenshots in " << folder.string()
      << '\n';
  return runHeadlessAutoplay(options, folder, out);
}

int runHeadlessAutoplay(const DesktopPlayOptions& given, const std::filesystem::path& folder, std::ostream& out) {
  ScenarioOptions options = given.game;
  if (!options.prefsFile) options.prefsFile = engine::defaultPrefsFile();
  CommandTable table;
  addCoreCommands(table);
  addUiCommands(table);
  addAudioCommands(table);
  addHostCommands(table);
  addPhysicsCommands(table);
  addRenderCommands(table);
  ScenarioSession session(options, out);
  installDesktopHost(session.engine(), given.host);
  auto run = [&](const std::string& command, std::vector<std::string> args) { table.at(command)(session, args); };
  try {
    // Booted by hand: the runner's boot command would put its recording host in place of ours.
    for (auto& hook : session.beforeBoot) hook(session);
    session.markBooted();
    session.engine().loadSceneNow("Boot");
    session.engine().frame(0);
    run("seconds", {"2"});
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    run("screenshot", {(folder / "level_page.png").string()});
    auto autoplay = table.find("autoplay");
    if (autoplay == table.end()) {
      out << "knockabout: this build has no autoplay yet; wrote the level page only\n";
      return 0;
    }
    for (int level = 1; level <= kAutoplayLevels; ++level) {
      autoplay->second(session, {"1"});
      run("screenshot", {(folder / levelShot(level)).string()});
    }
    writeFinalScreenshot(session);
  } catch (const std::exception& e) {
    out << "[E] autoplay: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace app
