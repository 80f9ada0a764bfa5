#pragma once
// The desktop host's settings on knockabout's command line, and installing it in a run.
#include "engine/host/desktop_host.h"
#include "engine/scene/engine.h"

namespace CLI {
class App;
}

namespace app {

// --ad-type N, --language N, --video complete|failed|close, --video-seconds S
void addDesktopHostOptions(CLI::App& cli, engine::DesktopHostSettings& settings);
// The run's host becomes a desktop host that logs into the run's log.
engine::DesktopHost& installDesktopHost(engine::Engine& engine, const engine::DesktopHostSettings& settings);

}  // namespace app
