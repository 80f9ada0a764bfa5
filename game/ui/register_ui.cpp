#include "engine/scene/type_registry.h"
#include "game/game_types.h"
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"

namespace game {

void registerUiTypes(engine::TypeRegistry& r) {
  r.add<LevelPage_ZAP>("LevelPage_ZAP").op("Init", [](LevelPage_ZAP& p, const engine::OpArgs& a) {
    p.Init(a.intOr(0, 0));
  });
  r.add<GamePage_ZAP>("GamePage_ZAP").op("SetEnemyCount", [](GamePage_ZAP& p, const engine::OpArgs& a) {
    p.SetEnemyCount(a.intOr(0, 0));
  });
  r.add<ResultPanel>("ResultPanel");
  r.add<SettingPanel>("SettingPanel");
}

}  // namespace game
