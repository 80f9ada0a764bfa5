#include "game/gameplay/level_triggers.h"

#include "engine/animation/tween.h"
#include "game/audio/audio_manager.h"

namespace game {

void DoorTrigger::Trigger(const ValueArray&) {
  if (isTrigger) return;
  isTrigger = true;
  PlayEffect(AudioName::HIT_BTN_TRIGGER);
  if (!door) {
    engine().log().warning("no door set on " + object().path());
    return;
  }
  OpenDoor(*door);
}

void DoorTrigger::OpenDoor(engine::Transform& d) { engine::doLocalRotate(d, OpenAngles(), 0.5f, engine::RotateMode::Fast); }

void SlidingDoorTrigger::OpenDoor(engine::Transform& d) {
  engine::doLocalMove(d, d.localPosition() + openOffset, 0.5f);
}

}  // namespace game
