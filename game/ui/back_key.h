#pragma once
// The phone's back key (Escape on a desktop), as phone players expect it: it closes the panel
// that is open (the settings panel, the result panel back to the level page, the game-centre
// dialog); in a level it opens the settings panel; on the level page it asks the host to exit,
// through the ad manager's exit path (its interstitial first, then "exitGame").
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"
#include "game/gameplay/game_manager.h"

namespace game {

class BackKey : public engine::Component {
 public:
  engine::Ref<GameManager_ZAP> gameManager;  // scene-set: the flow whose pages it reads

  void update() override;
  // What the key does now, whether or not it was pressed this frame.
  void press();

  template <typename V>
  void fields(V& v) {
    v("gameManager", gameManager);
  }
};

}  // namespace game
