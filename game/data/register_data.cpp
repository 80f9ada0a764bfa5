/*
 * Registers the persisted-data component with the engine, so that its level id, audio switches and
 * clearing can be reached by operation name.
 */
#include "engine/scene/type_registry.h"
#include "game/data/local_data_manager.h"
#include "game/game_types.h"

namespace game {

void registerDataTypes(engine::TypeRegistry& r) {
  using L = LocalDataManager_ZAP;
  // The two switch setters go through lambdas to supply a default: without an argument they turn
  // the switch on.
  r.add<L>("LocalDataManager_ZAP")
      .op("Init", &L::Init)
      .op("GetLastLevelId", &L::GetLastLevelId)
      .op("UpdateLastLevelId", &L::UpdateLastLevelId)
      .op("GetSoundSwitch", &L::GetSoundSwitch)
      .op("SetSoundSwitch", [](L& l, const engine::OpArgs& a) { l.SetSoundSwitch(a.boolOr(0, true)); })
      .op("GetBGMusicSwitch", &L::GetBGMusicSwitch)
      .op("SetBGMusicSwitch", [](L& l, const engine::OpArgs& a) { l.SetBGMusicSwitch(a.boolOr(0, true)); })
      .op("Clear", &L::Clear);
}

}  // namespace game
