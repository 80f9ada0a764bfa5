#pragma once
// The first level's hint: a hand pulsing over the role, pointing where to tap, until the
// player's first touch. It reads the level being played, so it lives with the play, not with the
// pages (which the flow manager drives).
#include "engine/scene/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/game_manager.h"

namespace game {

class TapHint : public engine::Component {
 public:
  // Scene-set: the hand (an image on this page) and the flow, whose level gives the role.
  engine::Ref<engine::ui::RectTransform> hand;
  engine::Ref<GameManager_ZAP> gameManager;
  int showOnLevel = 1;

  bool touched = false;  // since the page was shown

  void onEnable() override;
  void update() override;

  template <typename V>
  void fields(V& v) {
    v("hand", hand);
    v("gameManager", gameManager);
    v("showOnLevel", showOnLevel);
  }

 private:
  bool Place();
  float clock_ = 0;
};

}  // namespace game
