/*
 * Builds the shared list of level ids and looks up level textures to wrap as sprites.
 */
#include "game/core/data_manager.h"

#include "game/core/base_data.h"

namespace game {

const std::vector<int>& BaseData_ZAP::allLevelIdArr() {
  // Built once, on the first call, so the returned reference stays valid afterwards.
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (int i = 1; i <= 60; ++i) v.push_back(i);
    return v;
  }();
  return ids;
}

std::shared_ptr<engine::Sprite> DataManager_ZAP::GetLevelSpr(const std::string& name) const {
  auto it = textureDict.find(name);
  // A name stored with a null texture counts as absent.
  if (it == textureDict.end() || !it->second) return nullptr;
  return engine::Sprite::wholeTexture(it->second);
}

}  // namespace game
