/*
 * Hides the object through a delayed call by registered name.
 */
#include "game/platform/loading_enable.h"

namespace game {

void loadingEnable::start() { invoke("dispear", 2); }

void loadingEnable::dispear() { object().setActive(false); }

}  // namespace game
