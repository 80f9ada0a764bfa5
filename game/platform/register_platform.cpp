#include "engine/scene/type_registry.h"
#include "game/game_types.h"
#include "game/platform/ad_manager.h"

namespace game {

void registerPlatformTypes(engine::TypeRegistry& r) { r.add<ADManager>("ADManager"); }

}  // namespace game
