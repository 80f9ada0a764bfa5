#pragma once
#include <iosfwd>

#include "app/scenario.h"

namespace app {

// Plays the game without a window: boots it with the player's preferences (unless the options
// name a file) and the desktop host, and prints its log.
int runHeadlessGame(const ScenarioOptions& options, double seconds, std::ostream& out);

}  // namespace app
