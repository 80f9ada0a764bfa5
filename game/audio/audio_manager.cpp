#include "game/audio/audio_manager.h"

namespace game {

namespace {
struct AudioManagerSlot {
  engine::Ref<AudioManager_ZAP> instance;
};
}  // namespace

AudioManager_ZAP* AudioManager_ZAP::Instance() {
  if (!engine::Engine::hasCurrent()) return nullptr;
  return engine::Engine::current().statics<AudioManagerSlot>().instance.get();
}

void AudioManager_ZAP::awake() {
  auto& slot = engine().statics<AudioManagerSlot>();
  if (!slot.instance) {
    slot.instance = this;
    engine().dontDestroyOnLoad(object());
  } else if (slot.instance.get() != this) {
    engine().destroy(&object());
  }
}

void AudioManager_ZAP::PlaySFX(const std::string&, float, float) {}

}  // namespace game
