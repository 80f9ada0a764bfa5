/*
 * Plays confetti and a fanfare when the last role falls. It listens to the event bus from awake to
 * onDestroy, not just while enabled, and OnRoleDown reads the shared role list to tell the last
 * fall from earlier ones.
 */
#include "game/ui/win_celebration.h"

#include "game/audio/audio_manager.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"

namespace game {

void WinCelebration::awake() {
  EventManager_ZAP::Instance().On(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &WinCelebration::OnRoleDown));
}

void WinCelebration::onDestroy() {
  if (EventManager_ZAP* bus = EventManager_ZAP::Existing())
    bus->Off(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &WinCelebration::OnRoleDown));
}

// A new level's play starts with the last burst gone.
void WinCelebration::onEnable() {
  if (confetti) confetti->setActive(false);
}

void WinCelebration::OnRoleDown(const ValueArray&) {
  // Relies on the fallen role having left curLevelRoles before ROLE_DOWN is emitted; were it still
  // listed, the win would go unnoticed.
  if (!DataManager_ZAP::Instance().curLevelRoles.empty()) return;
  if (confetti) {
    confetti->setActive(false);  // plays again from its start
    confetti->setActive(true);
  }
  PlayEffect(AudioName::WIN);
}

}  // namespace game
