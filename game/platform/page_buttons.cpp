#include "game/platform/page_buttons.h"

#include "game/platform/ad_manager.h"

namespace game {

namespace {

ADManager& liveAds() {
  ADManager* ads = ADManager::_instance();
  if (!ads) throw engine::NullReferenceError();
  return *ads;
}

}  // namespace

void MoreScript::start() {
  ADManager& ads = liveAds();
  if (!ads.isGuoNei || !ads.hasMore || ads.isApplication) object().setActive(false);
}

void MoreScript::clickMore() { liveAds().more(); }

void YszcScripte::clickMore() { liveAds().yizc(); }

}  // namespace game
