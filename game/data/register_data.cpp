#include "engine/scene/type_registry.h"
#include "game/data/local_data_manager.h"
#include "game/game_types.h"

namespace game {

void registerDataTypes(engine::TypeRegistry& r) {
  using L = LocalDataManager_ZAP;
  r.add<L>("LocalDataManager_ZAP")
      .op("Init", &L::Init)
      .op("GetLastLevelId", [](L& l, const engine::OpArgs&) { l.GetLastLevelId(); })
      .op("UpdateLastLevelId", [](L& l, const engine::OpArgs&) { l.UpdateLastLevelId(); })
      .op("GetSoundSwitch", [](L& l, const engine::OpArgs&) { l.GetSoundSwitch(); })
      .op("SetSoundSwitch", [](L& l, const engine::OpArgs& a) { l.SetSoundSwitch(a.boolOr(0, true)); })
      .op("GetBGMusicSwitch", [](L& l, const engine::OpArgs&) { l.GetBGMusicSwitch(); })
      .op("SetBGMusicSwitch", [](L& l, const engine::OpArgs& a) { l.SetBGMusicSwitch(a.boolOr(0, true)); })
      .op("Clear", &L::Clear);
}

}  // namespace game
