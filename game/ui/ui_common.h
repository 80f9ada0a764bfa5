#pragma once
// What every page and panel does alike: the click sound, the page music and events with no
// arguments. The audio manager may be absent (a level scene loaded without the boot scene).
#include "game/audio/audio_manager.h"
#include "game/core/event_manager.h"

namespace game::ui {

inline void PlayClick() { PlayEffect(AudioName::BTN); }

inline void PlayMusic(const char* name) {
  if (AudioManager_ZAP* audio = AudioManager_ZAP::Instance()) audio->PlayBGM(name, 0.5f);
}

inline void Emit(const char* eventName) { EventManager_ZAP::Instance().Emit(eventName, emptyArgs()); }

}  // namespace game::ui
