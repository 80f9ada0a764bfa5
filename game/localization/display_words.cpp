#include "game/localization/display_words.h"

#include "game/localization/language_manager.h"
#include "game/platform/ad_manager.h"

namespace game {

void showWords(engine::ui::Text& label, const std::string& words, const std::string& transWords, const std::string& n) {
  std::string text = words;
  LanguageManager* manager = LanguageManager::_instance();
  if (manager && ADManager::_instance() && !transWords.empty()) {
    int language = LanguageManager::getLanguageType();
    if ((language == LanguageManager::kChinese) != manager->isChinese) {
      text = transWords;
      if (manager->font) label.font = manager->font;
    }
  }
  for (std::size_t at; (at = text.find("{n}")) != std::string::npos;) text.replace(at, 3, n);
  label.text = text;
}

}  // namespace game
