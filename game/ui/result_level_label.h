#pragma once
// The result panel's line naming the level just cleared ("第 7 关"): the number the game page
// showed while it was played, which the saved id has already moved past.
#include "engine/scene/engine.h"
#include "engine/ui/text.h"

namespace game {

class ResultLevelLabel : public engine::Component {
 public:
  // Scene-set: the game page's level number, and the label on this panel.
  engine::Ref<engine::ui::Text> levelTitle;
  engine::Ref<engine::ui::Text> label;

  void onEnable() override;

  template <typename V>
  void fields(V& v) {
    v("levelTitle", levelTitle);
    v("label", label);
  }
};

}  // namespace game
