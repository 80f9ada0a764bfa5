#pragma once
// The desktop host's settings on knockabout's command line.
#include "engine/host/desktop_host.h"

namespace CLI {
class App;
}

namespace app {

// --ad-type N, --language N, --video complete|failed|close, --video-seconds S
void addDesktopHostOptions(CLI::App& cli, engine::DesktopHostSettings& settings);

}  // namespace app
