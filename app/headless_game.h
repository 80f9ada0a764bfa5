#pragma once
#include <iosfwd>

#include "app/scenario.h"
#include "engine/host/desktop_host.h"

namespace app {

// Plays the game without a window: boots it with the player's preferences and the desktop host
// and prints its log.
int runHeadlessGame(const ScenarioOptions& options, double seconds, std::ostream& out,
                    const engine::DesktopHostSettings& host = {});

}  // namespace app
