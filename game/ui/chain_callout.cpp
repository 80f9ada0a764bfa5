#include "game/ui/chain_callout.h"

#include <algorithm>
#include <string>

#include "game/audio/audio_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/localization/display_words.h"

namespace game {

void ChainCallout::awake() {
  if (label) {
    colour_ = label->color;
    label->text.reserve(kLineRoom);  // the call-out's lines are written into this room in play
  }
  EventManager_ZAP& bus = EventManager_ZAP::Instance();
  bus.On(EventName::PUNCH_THROWN, Handler::of(this, "OnPunchThrown", &ChainCallout::OnPunchThrown));
  bus.On(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &ChainCallout::OnRoleDown));
  Hide();
}

void ChainCallout::onDestroy() {
  // The bus may already be gone here, hence Existing with a null test.
  if (EventManager_ZAP* bus = EventManager_ZAP::Existing()) {
    bus->Off(EventName::PUNCH_THROWN, Handler::of(this, "OnPunchThrown", &ChainCallout::OnPunchThrown));
    bus->Off(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &ChainCallout::OnRoleDown));
  }
}

void ChainCallout::onDisable() {
  downThisPunch = 0;
  Hide();
}

void ChainCallout::OnPunchThrown(const ValueArray&) { downThisPunch = 0; }

void ChainCallout::OnRoleDown(const ValueArray&) {
  if (++downThisPunch < 2 || !label) return;
  showWords(*label, words, transWords, std::to_string(downThisPunch));
  engine().log().infof("连击：一拳击倒 {0} 人", downThisPunch);
  if (engine::SceneObject* o = Shown()) o->setActive(true);
  shownFor_ = 0;
  PlayEffect(AudioName::CHAIN);
}

void ChainCallout::update() {
  if (shownFor_ < 0 || !label) return;
  shownFor_ += time().deltaTime;
  if (shownFor_ >= showSeconds) {
    Hide();
    return;
  }
  // Pops in large, settles, then fades over its last third.
  float pop = 1 + 0.5f * std::max(0.0f, 1 - shownFor_ / 0.15f);
  // The scale is 1.5 at first, 1.25 after 0.075 s and 1 from 0.15 s on.
  if (engine::SceneObject* o = Shown()) o->transform().setLocalScale({pop, pop, 1});
  // With showSeconds at 1.4, fade stays 1 until about 0.93 s and is 0.5 near 1.17 s.
  float fade = std::clamp((showSeconds - shownFor_) / (showSeconds / 3), 0.0f, 1.0f);
  // Scales the alpha saved in awake; using the current one would compound the fade each frame.
  label->color = {colour_.r, colour_.g, colour_.b, colour_.a * fade};
}

void ChainCallout::Hide() {
  shownFor_ = -1;
  if (engine::SceneObject* o = Shown()) o->setActive(false);
}

engine::SceneObject* ChainCallout::Shown() const {
  if (box) return box.get();
  return label ? &label->object() : nullptr;
}

}  // namespace game
