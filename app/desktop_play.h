#pragma once
// Playing without a scenario: the window where a display exists; where none does, one line
// saying so and the headless autoplay, which writes a screenshot per level into a folder it
// names.
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "app/scenario.h"

namespace app {

struct DesktopPlayOptions {
  ScenarioOptions game;  // content, preferences, the desktop host's settings, the last frame's screenshot
  std::optional<double> seconds;         // the window quits by itself after this long
  std::optional<std::filesystem::path> shotsFolder;  // the autoplay's screenshots
};

int playOnDesktop(const DesktopPlayOptions& options, std::ostream& out);

// The headless autoplay: boots the game with the desktop host (and a fresh in-memory store
// unless preferences are given), plays the twenty levels of the first group and writes a
// screenshot of each into `folder`, with the level page and the last result panel.
int runHeadlessAutoplay(const DesktopPlayOptions& options, const std::filesystem::path& folder, std::ostream& out);

}  // namespace app
