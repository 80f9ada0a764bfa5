#pragma once
// Drawing a scenario run: a hidden GL window of the run's screen size and the game's view on
// it, made on first use, so that scenarios which never draw need no GL at all.
#include <filesystem>

#include "app/game_view.h"
#include "app/scenario.h"

namespace app {

// The run's view; throws ScenarioError when no GL context can be made here.
GameView& scenarioView(ScenarioSession& s);
// Draws the run as it stands and writes the frame into a PNG (folders made as needed).
void writeScenarioScreenshot(ScenarioSession& s, const std::filesystem::path& file);

}  // namespace app
