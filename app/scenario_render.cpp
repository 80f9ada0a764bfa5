#include "app/scenario.h"

namespace app {

// This area adds no commands yet.
void addRenderCommands(CommandTable&) {}

}  // namespace app
