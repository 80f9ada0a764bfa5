#include "game/ui/back_key.h"

#include "game/platform/ad_manager.h"
#include "game/platform/vivo_script.h"
#include "game/ui/game_page.h"
#include "game/ui/level_page.h"
#include "game/ui/result_panel.h"
#include "game/ui/setting_panel.h"

namespace game {

namespace {
template <typename T>
bool shown(const engine::Ref<T>& page) {
  return page && page->object().activeInHierarchy();
}
}  // namespace

void BackKey::update() {
  if (engine().input().backPressed()) press();
}

void BackKey::press() {
  // Panels first, the top one: each closes as its own close button would.
  if (shown(settingPanel)) {
    settingPanel->OnClickClose();
    return;
  }
  for (VivoScript* offer : engine().findObjectsOfType<VivoScript>())
    if (offer->gamecenterLayer && offer->gamecenterLayer->activeInHierarchy()) {
      offer->gamecenterLayer->setActive(false);
      return;
    }
  if (shown(resultPanel)) {
    resultPanel->OnClickBack();
    return;
  }
  if (shown(gamePage)) {
    gamePage->OnClickHome();
    return;
  }
  if (shown(levelPage)) ADManager::live().exitGame();
}

}  // namespace game
