#pragma once
// Rewards a chain reaction: when one punch brings down two roles or more, a call-out pops up
// over the level ("One punch, 2 down!") with a sound, and fades after a moment.
#include <string>

#include "engine/scene/engine.h"
#include "engine/ui/text.h"
#include "game/core/value_array.h"

namespace game {

class ChainCallout : public engine::Component {
 public:
  // Bytes of the label's text kept for its lines (either language, with the count in).
  static constexpr std::size_t kLineRoom = 128;
  // Scene-set: what shows and hides (the label's own object when not set) and the words.
  engine::Ref<engine::SceneObject> box;
  engine::Ref<engine::ui::Text> label;
  float showSeconds = 1.4f;
  // "{n}" is the count; transWords are the words in the other language.
  std::string words = "One punch, {n} down!";
  std::string transWords = "一拳击倒 {n} 人！";

  // Roles down since the last punch left the hand.
  int downThisPunch = 0;

  void awake() override;
  void onDestroy() override;
  void onDisable() override;
  void update() override;

  template <typename V>
  void fields(V& v) {
    v("box", box);
    v("label", label);
    v("showSeconds", showSeconds);
    v("words", words);
    v("transWords", transWords);
  }

 private:
  void OnPunchThrown(const ValueArray& parameters);
  void OnRoleDown(const ValueArray& parameters);
  void Hide();
  engine::SceneObject* Shown() const;

  float shownFor_ = -1;  // seconds the call-out has shown, or negative while hidden
  engine::Color colour_;
};

}  // namespace game
