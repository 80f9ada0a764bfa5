#pragma once
// The in-level page: the saved level id, the number of roles still standing, a home button.
#include "engine/scene/engine.h"
#include "engine/ui/text.h"

namespace game {

class GamePage_ZAP : public engine::Component {
 public:
  // Scene-set.
  engine::Ref<engine::ui::Text> title;
  engine::Ref<engine::ui::Text> enemyCount;

  void SetEnemyCount(int count);
  void OnClickHome();

  void onEnable() override;
  void onDisable() override;

  template <typename V>
  void fields(V& v) {
    v("title", title);
    v("enemyCount", enemyCount);
  }
};

}  // namespace game
