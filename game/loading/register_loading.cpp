#include "engine/scene/type_registry.h"
#include "game/game_types.h"
#include "game/loading/loading.h"

namespace game {

void registerLoadingTypes(engine::TypeRegistry& r) { r.add<Loading_ZAP>("Loading_ZAP"); }

}  // namespace game
