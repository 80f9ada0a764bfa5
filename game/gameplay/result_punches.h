#pragma once
// The result panel's line on how the level went: the punches it took, the fewest it can take
// (when the table of fewest punches has the level) and the player's best, which is kept per level
// in the preferences ("BestPunches_N", N the level's place in the level scene). A level skipped
// through a video took no punches of the player's: the line stays empty and no best is kept.
#include <string>

#include "engine/scene/engine.h"
#include "engine/ui/text.h"
#include "game/gameplay/level_punch_tally.h"

namespace game {

class ResultPunches : public engine::Component {
 public:
  static constexpr const char* kBestKeyPrefix = "BestPunches_";

  // Scene-set: the tally on the level scene's controller, and the label on this panel.
  engine::Ref<LevelPunchTally> tally;
  engine::Ref<engine::ui::Text> label;
  // "{n}" the punches taken, "{f}" the fewest, "{b}" the best; trans* in the other language.
  std::string words = "Punches: {n}   Fewest: {f}   Best: {b}";
  std::string transWords = "出拳 {n} 次，最少 {f} 次，最佳 {b} 次";
  std::string wordsWithoutFewest = "Punches: {n}   Best: {b}";
  std::string transWordsWithoutFewest = "出拳 {n} 次，最佳 {b} 次";

  void onEnable() override;

  template <typename V>
  void fields(V& v) {
    v("tally", tally);
    v("label", label);
    v("words", words);
    v("transWords", transWords);
    v("wordsWithoutFewest", wordsWithoutFewest);
    v("transWordsWithoutFewest", transWordsWithoutFewest);
  }

 private:
  // The best before this result, updated when this one beats it; the taken count when the store
  // cannot be read or written (logged).
  int keepBest(int level, int punches);
};

}  // namespace game
