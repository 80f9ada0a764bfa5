#pragma once
// The result panel's line naming the level just cleared ("Level 7"): the number the game page
// showed while it was played, which the saved id has already moved past.
#include <string>

#include "engine/scene/engine.h"
#include "engine/ui/text.h"

namespace game {

class ResultLevelLabel : public engine::Component {
 public:
  // Scene-set: the game page's level number, and the label on this panel.
  engine::Ref<engine::ui::Text> levelTitle;
  engine::Ref<engine::ui::Text> label;
  // "{n}" is the level's number; transWords are the words in the other language.
  std::string words = "Level {n}";
  std::string transWords = "第 {n} 关";

  void onEnable() override;

  template <typename V>
  void fields(V& v) {
    v("levelTitle", levelTitle);
    v("label", label);
    v("words", words);
    v("transWords", transWords);
  }
};

}  // namespace game
