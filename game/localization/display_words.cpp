#include "game/localization/display_words.h"

#include "game/localization/language_manager.h"
#include "game/core/market.h"

namespace game {

void showWords(engine::ui::Text& label, const std::string& words, const std::string& transWords, const std::string& n) {
  const std::string* source = &words;
  LanguageManager* manager = LanguageManager::_instance();
  if (manager && marketSource() && !transWords.empty()) {
    int language = LanguageManager::getLanguageType();
    if ((language == LanguageManager::kChinese) != manager->isChinese) {
      source = &transWords;
      if (manager->font) label.font = manager->font;
    }
  }
  // Written into the label's own text, whose storage stays from the last call, so that a call-out
  // in play allocates nothing once warm. Past each replacement, so a number that itself reads
  // "{n}" cannot make the loop go on for ever.
  std::string& text = label.text;
  text.assign(*source);
  for (std::size_t at = 0; (at = text.find("{n}", at)) != std::string::npos; at += n.size()) text.replace(at, 3, n);
}

}  // namespace game
