#include "app/scenario.h"

namespace app {

// This area adds no commands yet.
void addPhysicsCommands(CommandTable&) {}

}  // namespace app
