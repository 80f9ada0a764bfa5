#include "game/ui/game_page.h"

#include <string>

#include "game/core/data_manager.h"
#include "game/core/event_name.h"
#include "game/data/local_data_manager.h"
#include "game/ui/ui_common.h"

namespace game {

void GamePage_ZAP::onEnable() {
  ui::PlayMusic(AudioName::LEVEL_BGM);
  // The raw saved id: past the last level it keeps counting (61 after the 60th).
  title->text = std::to_string(LocalDataManager_ZAP::Instance().GetLastLevelId());
  DataManager_ZAP::Instance().isInGamePage = true;
}

void GamePage_ZAP::onDisable() {
  // The game data may already be gone when the run ends.
  if (DataManager_ZAP* data = DataManager_ZAP::Existing()) data->isInGamePage = false;
}

void GamePage_ZAP::SetEnemyCount(int count) { enemyCount->text = std::to_string(count); }

void GamePage_ZAP::OnClickHome() {
  ui::PlayClick();
  ui::Emit(EventName::OPEN_SETTING_PANEL);
}

}  // namespace game
