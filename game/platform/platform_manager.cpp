/*
 * Grants a reward without showing an ad: the success callback has finished before ShowRewardAd
 * returns.
 */
#include "game/platform/platform_manager.h"

namespace game {

void PlatformManager_ZAP::Init() { engine().log().info("PlatFormManager Init"); }

void PlatformManager_ZAP::ShowRewardAd(std::function<void()> successCallback, std::function<void()>) {
  if (successCallback) successCallback();
}

}  // namespace game
