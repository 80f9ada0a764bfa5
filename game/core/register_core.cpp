/*
 * Registers the event bus and the in-memory game data with the engine; only the bus has operations
 * callable by name.
 */
#include "engine/scene/type_registry.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/game_types.h"

namespace game {

void registerCoreTypes(engine::TypeRegistry& r) {
  r.add<EventManager_ZAP>("EventManager_ZAP").op("Clear", &EventManager_ZAP::Clear).op("Init", &EventManager_ZAP::Init);
  r.add<DataManager_ZAP>("DataManager_ZAP");
}

}  // namespace game
