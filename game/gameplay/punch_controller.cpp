#include "game/gameplay/game_manager.h"

namespace game {

// The punch half of the controller: touches become punches once physics is in place.
void GameManager_ZAP::PunchController() {}

}  // namespace game
