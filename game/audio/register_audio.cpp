#include "engine/scene/type_registry.h"
#include "game/audio/audio_manager.h"
#include "game/game_types.h"

namespace game {

void registerAudioTypes(engine::TypeRegistry& r) {
  r.add<AudioManager_ZAP>("AudioManager_ZAP").op("PlaySFX", [](AudioManager_ZAP& m, const engine::OpArgs& a) {
    m.PlaySFX(a.str(0), a.floatOr(1, 1), a.floatOr(2, 1));
  });
}

}  // namespace game
