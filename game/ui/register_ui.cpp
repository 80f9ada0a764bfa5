#include "engine/scene/type_registry.h"
#include "game/game_types.h"
#include "game/ui/back_key.h"
#include "game/ui/chain_callout.h"
#include "game/ui/game_page.h"
#include "game/ui/level_item.h"
#include "game/ui/level_page.h"
#include "game/ui/result_level_label.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"
#include "game/ui/win_celebration.h"

namespace game {

void registerUiTypes(engine::TypeRegistry& r) {
  r.add<LevelPage_ZAP>("LevelPage_ZAP")
      .op("Init", [](LevelPage_ZAP& p, const engine::OpArgs& a) { p.Init(a.intOr(0, 0)); })
      .op("OnClickShare", &LevelPage_ZAP::OnClickShare)
      .op("OnClickSubscribe", &LevelPage_ZAP::OnClickSubscribe)
      .op("OnClickAddDesktop", &LevelPage_ZAP::OnClickAddDesktop)
      .op("OnClickSetting", &LevelPage_ZAP::OnClickSetting);
  r.add<LevelItem_ZAP>("LevelItem_ZAP")
      .op("UpdateUI", &LevelItem_ZAP::UpdateUI)
      .op("OnClickLevel", &LevelItem_ZAP::OnClickLevel);
  r.add<GamePage_ZAP>("GamePage_ZAP")
      .op("SetEnemyCount", [](GamePage_ZAP& p, const engine::OpArgs& a) { p.SetEnemyCount(a.intOr(0, 0)); })
      .op("OnClickHome", &GamePage_ZAP::OnClickHome);
  r.add<ResultPanel>("ResultPanel")
      .op("OnClickBack", &ResultPanel::OnClickBack)
      .op("OnClickNext", &ResultPanel::OnClickNext);
  r.add<ChainCallout>("ChainCallout");
  r.add<ResultLevelLabel>("ResultLevelLabel");
  r.add<WinCelebration>("WinCelebration");
  r.add<BackKey>("BackKey").op("Press", &BackKey::press);
  r.add<SettingPanel>("SettingPanel")
      .op("OnClickClose", &SettingPanel::OnClickClose)
      .op("OnClickBack", &SettingPanel::OnClickBack)
      .op("OnClickSoundSwitch", &SettingPanel::OnClickSoundSwitch)
      .op("OnClickMusicSwitch", &SettingPanel::OnClickMusicSwitch);
}

}  // namespace game
