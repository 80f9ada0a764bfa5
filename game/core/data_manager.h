#pragma once
// The in-memory game data of the running game; survives scene loads.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_store.h"
#include "game/core/collider_pair_room.h"
#include "game/core/singleton.h"

namespace game {

class DataManager_ZAP : public Singleton_ZAP<DataManager_ZAP> {
 public:
  std::map<std::string, std::shared_ptr<engine::Texture>> textureDict;
  bool isInGamePage = false;
  int colliderSeq = 0;
  std::map<int, std::vector<int>> filteredColliderSeqsMap;
  ColliderPairRoom colliderPairRoom;  // room for the map above, made as a level starts
  std::vector<std::string> curLevelRoles;

  // A sprite covering the whole texture of that name, pivot at the centre; nothing if absent.
  std::shared_ptr<engine::Sprite> GetLevelSpr(const std::string& name) const;

  template <typename V>
  void fields(V& v) {
    v("isInGamePage", isInGamePage);
    v("colliderSeq", colliderSeq);
    v("filteredColliderSeqsMap", filteredColliderSeqsMap);
    v("curLevelRoles", curLevelRoles);
  }
};

// Holder of the role pose enumeration (declared with the roles).
struct GameEnums {};

}  // namespace game
