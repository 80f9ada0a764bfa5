/*
 * Starts the result music and asks for an interstitial when the panel is enabled, and turns its
 * two buttons into events; it switches no page itself.
 */
#include "game/ui/result_panel.h"

#include "game/core/event_name.h"
#include "game/platform/ad_manager.h"
#include "game/ui/ui_common.h"

namespace game {

void ResultPanel::onEnable() {
  ui::PlayMusic(AudioName::RESULT_BGM);
  if (ADManager* ads = ADManager::_instance()) ads->showInsert();
}

void ResultPanel::OnClickBack() {
  engine().log().info("回到关卡页面");
  ui::PlayClick();
  ui::Emit(EventName::BACK_TO_LEVELPAGE);
}

void ResultPanel::OnClickNext() {
  engine().log().info("下一关");
  ui::PlayClick();
  ui::Emit(EventName::NEXT_LEVEL);
}

}  // namespace game
