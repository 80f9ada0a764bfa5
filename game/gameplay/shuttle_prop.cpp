#include "game/gameplay/shuttle_prop.h"

#include "engine/animation/tween.h"

namespace game {

void ShuttleProp::awake() { home_ = transform().localPosition(); }

void ShuttleProp::onEnable() {
  transform().setLocalPosition(home_);
  if (!(seconds > 0)) {
    engine().log().warning("ShuttleProp on " + object().path() + ": seconds must be above 0, it stays put");
    return;
  }
  engine::doLocalMove(transform(), home_ + offset, seconds)
      .setEase(engine::Ease::InOutSine)
      .setLoops(-1, engine::LoopType::Yoyo);
}

void ShuttleProp::onDisable() { engine::killTweensOf(transform()); }

}  // namespace game
