#pragma once
// A game-side facade over rewarded ads. Nothing in the game calls it; the skip button goes to
// the ad manager directly.
#include <functional>

#include "game/core/singleton.h"

namespace game {

class PlatformManager_ZAP : public Singleton_ZAP<PlatformManager_ZAP> {
 public:
  void Init();
  // successCallback runs at once when given; failCallback never runs.
  void ShowRewardAd(std::function<void()> successCallback, std::function<void()> failCallback);
};

}  // namespace game
