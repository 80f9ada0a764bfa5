// knockabout: the game. With --scenario it plays a scripted session headless and prints what
// the game does; with --headless it plays headless for a while; otherwise it opens the window
// (or, where there is no display, says so and runs the headless autoplay).
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/beside_executable.h"
#include "app/screen_shapes.h"
#include "app/command_line_checks.h"
#include "app/desktop_host_options.h"
#include "app/desktop_play.h"
#include "app/headless_game.h"
#include "app/java_host.h"
#include "app/replay_window.h"
#include "app/scenario.h"
#include "engine/content/content_files.h"



int main(int argc, char** argv) {
  CLI::App cli{"Knockabout: tap, punch, knock them all down."};
  bool headless = false;
  std::string scenario, prefsFile, screen = "1080x1920", audioCapture, screenshot, content = app::defaultContent().string();
  double playSeconds = 5;
  cli.add_flag("--headless", headless, "run without a window");
  cli.add_option("--scenario", scenario, "play a scenario file and print what the game does");
  cli.add_option("--prefs", prefsFile, "preference file (a scenario starts from an empty in-memory store without it)")
      ->check(app::usablePrefsPath());
  cli.add_option("--screen", screen, "screen size in pixels, WxH (portrait 1080x1920 by default)");
  cli.add_option("--audio-capture", audioCapture, "write what the audio device renders into a WAV file")
      ->check(app::plainFilePath());
  cli.add_option("--screenshot", screenshot, "write the last frame into a PNG file")->check(app::plainFilePath());
  cli.add_option("--content", content, "content folder or zip archive of it");
  auto* secondsOption =
      cli.add_option("--seconds", playSeconds, "how long to play without a scenario (headless: 5 s; window: until closed)")
          ->check(app::finiteSeconds());
  std::string replay;
  cli.add_option("--replay", replay,
                 "watch a session record in a window (Space pauses, Right steps a frame); with --headless, play it and "
                 "print what the game does");
  bool fullScenario = false;
  cli.add_flag("--full-scenario", fullScenario,
               "let a session record run every scenario command (a record plays only the commands a record is written in)");
  std::string logLevel = "warning";
  cli.add_option("--log", logLevel, "least log level to print: info, warning or error (the scenario runner prints all)")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  std::string firstScene;
  cli.add_option("--scene", firstScene, "open this built-in scene instead of the boot scene (Demo: the ad test panel)");
  std::string shots;
  cli.add_option("--shots", shots, "where the headless autoplay writes its screenshots (no display)");
  std::string market;
  cli.add_option("--market", market,
                 "the ad manager's market as if the scenes said so: CN (domestic, Chinese) or EN (overseas, English)")
      ->check(app::marketName());
  engine::DesktopHostSettings host;
  app::addDesktopHostOptions(cli, host);
  std::string hostKind = "desktop";
  app::JavaHostOptions java{.classPath = app::builtJavaClasses(), .vmOptions = {}};
  cli.add_option("--host", hostKind, "the host application: desktop (stand-ins drawn by the game) or jni (the Java host class in a JVM)")
      ->check(CLI::IsMember({"desktop", "jni"}));
  cli.add_option("--class-path", java.classPath, "with --host jni: where the Java host classes are (the build's java/classes)");
  cli.add_option("--jvm-option", java.vmOptions, "with --host jni: an option for the JVM, like -Dhost.ggtype=0 (repeatable)");
  std::string device, safeArea;
  std::string devices;
  for (const app::DeviceProfile& p : app::deviceProfiles()) devices += (devices.empty() ? "" : ", ") + p.name;
  cli.add_option("--device", device, "play on the screen of a phone or tablet: " + devices +
                                          " (its size, cut-out and gesture bar; the screen takes its shape)");
  cli.add_option("--safe-area", safeArea,
                 "TOP,BOTTOM: pixels of the screen a cut-out and a gesture bar take (the interface keeps clear)");
  std::string solver = "engine";
  cli.add_option("--solver", solver, "who solves the physics: engine (its own passes) or bullet (Bullet's stock solver); the same numbers")
      ->check(CLI::IsMember({"engine", "bullet"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a ParseError that exits 0; every bad command line exits 2, like a bad scenario.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  if (std::string error = engine::ContentFiles({content}).mountError(); !error.empty()) {
    return app::refuse("--content", error);
  }
  app::ScenarioOptions options;
  options.run.contentRoot = content;
  if (!firstScene.empty()) {
    if (!replay.empty()) {
      return app::refuse("--scene", "a replay opens the scene its record names");
    }
    if (auto error = game::GameRun::builtInSceneError(engine::ContentFiles({content}), firstScene)) {
      return app::refuse("--scene", *error);
    }
    options.run.firstScene = firstScene;
  }
  if (!app::parseScreenSize(screen, options.run.screenWidth, options.run.screenHeight)) {
    return app::refuse("--screen", "expects WxH in whole pixels from 1 to " + std::to_string(app::kMostScreenSide) +
                                  ", like 1080x1920, not " + screen);
  }
  if (!device.empty()) {
    const app::DeviceProfile* profile = app::findDeviceProfile(device);
    if (!profile) {
      return app::refuse("--device", "no device named " + device + " (there are " + devices + ")");
    }
    options.run.screenWidth = profile->width;
    options.run.screenHeight = profile->height;
    options.screenShape = profile->shape();
  }
  if (!safeArea.empty()) {
    auto insets = app::parseSafeArea(safeArea, options.run.screenHeight);
    if (!insets) {
      return app::refuse("--safe-area", "expects TOP,BOTTOM in whole pixels of the " + std::to_string(options.run.screenHeight) +
                                         "-pixel screen, together at most half of it, like 40,20, not " + safeArea);
    }
    options.screenShape.safeArea = *insets;
    options.screenShape.phoneShapes = true;
  }
  if (!prefsFile.empty()) options.run.prefsFile = prefsFile;
  if (!audioCapture.empty()) options.run.audioCapture = audioCapture;
  if (!screenshot.empty()) options.screenshot = screenshot;
  options.run.desktopHost = host;
  options.run.solverPasses = solver == "bullet" ? engine::SolverPasses::Bullet : engine::SolverPasses::Engine;
  if (!market.empty()) options.run.fieldOverrides.push_back({"ADManager", "Locale_area", market});
  if (hostKind == "jni") {
    if (!scenario.empty()) {
      return app::refuse("--host jni", "a scenario plays against the recording host; use it with --headless or the window");
    }
    try {
      options.run.makeHost = app::startJavaHost(java);
    } catch (const std::exception& e) {
      return app::refuse("--host jni", e.what());
    }
    options.run.host = game::RunHost::Given;
  }

  auto play = [&]() -> int {
    if (fullScenario) options.language = app::ScenarioLanguage::Full;
    if (!scenario.empty()) return app::runScenario(scenario, options, std::cout);
    if (!replay.empty() && !fullScenario) options.language = app::ScenarioLanguage::RecordOnly;
    if (!replay.empty() && headless) return app::runScenario(replay, options, std::cout);
    options.printLevel = logLevel == "info" ? engine::LogLevel::Info
                         : logLevel == "error" ? engine::LogLevel::Error
                                               : engine::LogLevel::Warning;
    if (!replay.empty()) return app::runReplayWindow(replay, options, std::cout);
    if (headless) return app::runHeadlessGame(options, playSeconds, std::cout);
    app::DesktopPlayOptions desktop;
    desktop.game = options;
    if (secondsOption->count() > 0) desktop.seconds = playSeconds;
    if (!shots.empty()) desktop.shotsFolder = shots;
    return app::playOnDesktop(desktop, std::cout);
  };
  const int code = play();
  // The run on the VM is over: the VM ends before the program's statics do.
  if (hostKind == "jni") app::endJavaHost();
  return code;
}
