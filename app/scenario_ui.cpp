#include "app/scenario.h"

namespace app {

// This area adds no commands yet.
void addUiCommands(CommandTable&) {}

}  // namespace app
