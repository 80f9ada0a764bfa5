#include "game/loading/loading.h"

#include "game/data/local_data_manager.h"

namespace game {

void Loading_ZAP::awake() {
  LocalDataManager_ZAP& store = LocalDataManager_ZAP::Instance();
  store.lastId = store.GetLastLevelId();
  engine().loadScene("LevelScene_ZAP");
}

}  // namespace game
