#include "game/ui/result_level_label.h"

namespace game {

void ResultLevelLabel::onEnable() {
  if (!label) return;
  label->text = levelTitle ? "第 " + levelTitle->text + " 关" : "";
}

}  // namespace game
