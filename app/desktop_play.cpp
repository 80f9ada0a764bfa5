#include "app/desktop_play.h"

#include <ostream>

#include "app/scenario_render.h"
#include "app/window_game.h"
#include "engine/prefs/user_data_dir.h"
#include "engine/render/gl_context.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"

namespace app {

namespace {

constexpr int kAutoplayLevels = 20;  // one group of the level page

std::string levelShot(int level) {
  std::string n = std::to_string(level);
  return "level_" + std::string(n.size() < 2 ? 2 - n.size() : 0, '0') + n + ".png";
}

}  // namespace

int playOnDesktop(const DesktopPlayOptions& options, std::ostream& out) {
  std::string why;
  if (displayAvailable(why)) {
    WindowGameOptions w;
    w.run = options.game.run;
    w.screenShape = options.game.screenShape;
    if (options.game.screenShape.phoneShapes) w.windowSize = {options.game.run.screenWidth, options.game.run.screenHeight};
    w.quitAfterSeconds = options.seconds.value_or(0);
    w.screenshotOnQuit = options.game.screenshot;
    w.recordsFolder = engine::userDataDir() / "records";
    w.printLevel = options.game.printLevel;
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
  // Without --prefs the autoplay starts from a fresh in-memory store: a demonstration must not
  // move the player's saved progress on by twenty levels.
  ScenarioOptions options = given.game;
  // A host given on the command line (--host jni) stays; the desktop host otherwise.
  if (options.run.host != game::RunHost::Given) options.run.host = game::RunHost::Desktop;
  CommandTable table = allScenarioCommands();
  try {
    ScenarioSession session(options, out);
    auto run = [&](const std::string& command, std::vector<std::string> args) { table.at(command)(session, args); };
    // The player's own folder: the screenshot command's below-the-working-folder rule is for
    // what a scenario file writes.
    auto shot = [&](const std::filesystem::path& file) {
      writeScenarioScreenshot(session, file);
      session.print("screenshot " + file.string());
    };
    engine::DesktopHost* host = session.run().desktopHost();
    session.boot();
    if (options.run.firstScene != game::GameRun::kBootScene) {
      // Another scene than the game's (--scene): nothing to play through; a few seconds of it
      // and its picture.
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      run("seconds", {"5"});
      shot(folder / (options.run.firstScene + ".png"));
      writeFinalScreenshot(session);
      out << session.tally().summary() << '\n';
      return 0;
    }
    run("seconds", {"2"});
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    shot(folder / "level_page.png");
    // Each level: in through the button a player would press, a picture of it standing, then
    // the autoplay plays it to the win and waits for the result panel.
    for (int level = 1; level <= kAutoplayLevels; ++level) {
      // The result panel's interstitial: closed with its X, as the player would.
      if (host && host->view().standIn != engine::DesktopHostView::StandIn::None) host->closeStandIn();
      run("press", {level == 1 ? "/Canvas/LevelPage/Scroll/Content/LevelItem" : "/Canvas/ResultPanel/BtnNext"});
      run("seconds", {"0.5"});
      // The game page's own interstitial: closed too, so the picture shows the level.
      if (host && host->view().standIn != engine::DesktopHostView::StandIn::None) {
        host->closeStandIn();
        run("seconds", {"0.1"});
      }
      auto* gm = session.engine().findObjectOfType<game::GameManager_ZAP>();
      int number = gm && gm->curLevelManager ? gm->curLevelManager->transform().siblingIndex() + 1 : level;
      shot(folder / levelShot(number));
      run("autoplay", {"1"});
    }
    // The result panel as the player sees it once the interstitial over it is closed.
    if (host && host->view().standIn != engine::DesktopHostView::StandIn::None) host->closeStandIn();
    run("seconds", {"0.1"});
    shot(folder / "result_panel.png");
    writeFinalScreenshot(session);
    out << session.tally().summary() << '\n';
  } catch (const std::exception& e) {
    out << "[E] autoplay: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace app
