/*
 * Writes the game page's level text into the result panel's line whenever the component is
 * enabled, blanking the line if no title is bound.
 */
#include "game/ui/result_level_label.h"

#include "game/localization/display_words.h"

namespace game {

void ResultLevelLabel::onEnable() {
  if (!label) return;
  if (!levelTitle) {
    label->text.clear();
    return;
  }
  showWords(*label, words, transWords, levelTitle->text);
}

}  // namespace game
