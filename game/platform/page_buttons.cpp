/*
 * Passes button clicks to the live ad manager, whose flags also decide whether the more-games
 * button stays visible.
 */
#include "game/platform/page_buttons.h"

#include "game/platform/ad_manager.h"

namespace game {

void MoreScript::start() {
  ADManager& ads = ADManager::live();
  if (!ads.isGuoNei || !ads.hasMore || ads.isApplication) object().setActive(false);
}

void MoreScript::clickMore() { ADManager::live().more(); }

void YszcScripte::clickMore() { ADManager::live().yizc(); }

}  // namespace game
