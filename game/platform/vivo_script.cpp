#include "game/platform/vivo_script.h"

#include <string>

#include "engine/prefs/pref_store.h"
#include "game/core/game_clock.h"
#include "game/platform/ad_manager.h"

namespace game {

void VivoScript::start() {
  int stored = engine().prefs().getInt(kDayPref, 0);
  engine().log().info("=======recourdday:" + std::to_string(stored));
  btn1->setActive(GameClock::dayOfMonth() != stored);
}

void VivoScript::clickbtn() { gamecenterLayer->setActive(true); }

void VivoScript::open() {
  ADManager* ads = &ADManager::live();
  // The host may answer after this screen is gone: then there is nothing left to update.
  engine::Ref<VivoScript> self(this);
  ads->enterVivoGameCenter([self] {
    VivoScript* s = self.get();
    if (!s) return;
    s->engine().log().info(" == enter==");
    s->btn1->setActive(false);
    s->btn2->setActive(false);
    if (ADManager* a = ADManager::_instance()) a->androidToast("恭喜获得奖励");
    s->engine().prefs().setInt(kDayPref, GameClock::dayOfMonth());
  });
}

}  // namespace game
