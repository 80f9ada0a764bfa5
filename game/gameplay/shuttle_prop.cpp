#include "game/gameplay/shuttle_prop.h"

#include "engine/animation/tween.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"

namespace game {

void ShuttleProp::awake() { home_ = transform().localPosition(); }

void ShuttleProp::onEnable() {
  transform().setLocalPosition(home_);
  EventManager_ZAP::Instance().On(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &ShuttleProp::OnRoleDown));
  if (!(seconds > 0)) {
    engine().log().warning("ShuttleProp on " + object().path() + ": seconds must be above 0, it stays put");
    return;
  }
  engine::doLocalMove(transform(), home_ + offset, seconds)
      .setEase(engine::Ease::InOutSine)
      .setLoops(-1, engine::LoopType::Yoyo);
}

void ShuttleProp::onDisable() {
  if (EventManager_ZAP* bus = EventManager_ZAP::Existing())
    bus->Off(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &ShuttleProp::OnRoleDown));
  engine::killTweensOf(transform());
}

void ShuttleProp::OnRoleDown(const ValueArray&) {
  if (DataManager_ZAP::Instance().curLevelRoles.empty()) engine::killTweensOf(transform());
}

}  // namespace game
