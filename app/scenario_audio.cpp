#include "app/scenario.h"

namespace app {

// This area adds no commands yet.
void addAudioCommands(CommandTable&) {}

}  // namespace app
