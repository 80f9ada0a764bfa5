#include "engine/scene/type_registry.h"
#include "game/game_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"

namespace game {

void registerGameplayTypes(engine::TypeRegistry& r) {
  r.add<GameManager_ZAP>("GameManager_ZAP")
      .op("roleGotHit", &GameManager_ZAP::roleGotHit)
      .op("JudgeEnd", &GameManager_ZAP::JudgeEnd)
      .op("Skilp", &GameManager_ZAP::Skilp)
      .op("StartGame", &GameManager_ZAP::StartGame);
  r.add<LevelManager>("LevelManager").op("GameStart", [](LevelManager& l, const engine::OpArgs&) { l.GameStart(); });
}

}  // namespace game
