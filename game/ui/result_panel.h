#pragma once
// The level-complete panel: back to the level page, or on to the next level.
#include "engine/scene/engine.h"

namespace game {

class ResultPanel : public engine::Component {
 public:
  void onEnable() override;
  void OnClickBack();
  void OnClickNext();

  template <typename V>
  void fields(V&) {}
};

}  // namespace game
