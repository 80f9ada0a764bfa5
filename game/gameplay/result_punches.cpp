#include "game/gameplay/result_punches.h"

#include "engine/prefs/pref_store.h"
#include "game/core/data_manager.h"
#include "game/localization/display_words.h"

namespace game {

namespace {
void replaceAll(std::string& text, const std::string& mark, const std::string& with) {
  for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += with.size())
    text.replace(at, mark.size(), with);
}
}  // namespace

int ResultPunches::keepBest(int level, int punches) {
  std::string key = kBestKeyPrefix + std::to_string(level);
  try {
    engine::PrefStore& prefs = engine().prefs();
    int best = prefs.getInt(key, 0);
    if (best >= 1 && best <= punches) return best;
    prefs.setInt(key, punches);
  } catch (const std::exception& e) {
    engine().log().error("最佳出拳记录失败: " + std::string(e.what()));
  }
  return punches;
}

void ResultPunches::onEnable() {
  if (!label) return;
  label->text.clear();
  // Won by the player's punches: every role down. A skip leaves them standing.
  if (!tally || tally->punches() < 1 || tally->level() < 1) return;
  if (DataManager_ZAP* data = DataManager_ZAP::Existing(); data && !data->curLevelRoles.empty()) return;
  int level = tally->level(), punches = tally->punches();
  int best = keepBest(level, punches);
  std::optional<int> fewest = tally->fewestPunches(level);
  std::string english = fewest ? words : wordsWithoutFewest;
  std::string chinese = fewest ? transWords : transWordsWithoutFewest;
  for (std::string* text : {&english, &chinese}) {
    if (fewest) replaceAll(*text, "{f}", std::to_string(*fewest));
    replaceAll(*text, "{b}", std::to_string(best));
  }
  showWords(*label, english, chinese, std::to_string(punches));
}

}  // namespace game
