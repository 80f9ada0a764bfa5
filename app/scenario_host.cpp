#include "app/scenario.h"

namespace app {

// This area adds no commands yet.
void addHostCommands(CommandTable&) {}

}  // namespace app
