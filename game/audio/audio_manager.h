#pragma once
// Plays the game's named sounds and music.
#include <string>
#include <vector>

#include "engine/scene/engine.h"

namespace game {

class AudioManager_ZAP : public engine::Component {
 public:
  // The global manager of the run, or none.
  static AudioManager_ZAP* Instance();

  void awake() override;
  void PlaySFX(const std::string& name, float volumeMultiplier = 1, float pitch = 1);

  template <typename V>
  void fields(V&) {}
};

}  // namespace game
