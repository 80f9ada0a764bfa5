#pragma once
// `knockabout --replay RECORD`: a session record played back in a window at its own pace, the
// recorded touches drawn over the game. Space pauses and resumes, Right steps one frame while
// paused; closing the window plays the rest at full speed, so the digest still comes out.
#include <filesystem>
#include <iosfwd>

#include "app/scenario.h"

namespace app {

// The process exit code, as runScenario's. Without a display it says so and plays headless.
int runReplayWindow(const std::filesystem::path& record, ScenarioOptions options, std::ostream& out);

}  // namespace app
