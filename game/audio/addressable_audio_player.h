#pragma once
// Plays one clip loaded by address on an audio source of its own object, once, as soon as the
// load has finished. Stands apart from the audio manager: no library, no pool, no switches.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_store.h"
#include "engine/scene/engine.h"

namespace game {

class AddressableAudioPlayer : public engine::Component {
 public:
  void start() override;
  void onDestroy() override;

  template <typename V>
  void fields(V& v) {
    v("audioAddress", audioAddress);
  }

  // Read by tests and the runner.
  const engine::AssetHandle<engine::AudioClip>& handle() const { return audioHandle; }
  engine::AudioSource* source() const { return audioSource.get(); }

 private:
  engine::Routine LoadAndPlayAudio();

  std::string audioAddress;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AssetHandle<engine::AudioClip> audioHandle;
};

}  // namespace game
