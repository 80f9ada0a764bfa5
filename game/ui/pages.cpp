/*
 * Records the count handed to each page and does nothing more.
 */
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"

namespace game {

void LevelPage_ZAP::Init(int count) { levelCount = count; }

void GamePage_ZAP::SetEnemyCount(int count) { enemyCount = count; }

}  // namespace game
