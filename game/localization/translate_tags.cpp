/*
 * Applies the display language to tagged objects when they start or are enabled. Two tags pass
 * their whole subtree to the language manager, ItemTransalte puts in its own words and picture,
 * and Chinese_show switches its object on or off. Without a live language manager they throw a
 * NullReferenceError.
 */
#include "game/localization/translate_tags.h"

#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/localization/language_manager.h"

namespace game {

namespace {

LanguageManager& liveManager() {
  LanguageManager* m = LanguageManager::_instance();
  if (!m) throw engine::NullReferenceError();
  return *m;
}

}  // namespace

void TranslateObject::start() { liveManager().changeTextPart(object()); }

void TranslateObject_enable::onEnable() {
  auto* label = getComponent<engine::ui::Text>();
  if (!label) {
    engine().log().warning(object().path() + ": TranslateObject_enable needs a text label on its own object");
  } else {
    engine().log().info(label->text);
  }
  // Runs on every enable; a text already translated normally has no match in the authored column
  // and stays.
  liveManager().changeTextPart(object());
}

void ItemTransalte::start() {
  LanguageManager& manager = liveManager();
  int language = LanguageManager::getLanguageType();
  bool differs = (language == LanguageManager::kChinese && !manager.isChinese) ||
                 (language == LanguageManager::kEnglish && manager.isChinese);
  if (!differs) return;
  if (auto* label = getComponent<engine::ui::Text>()) {
    if (manager.font && manager.font != label->font) label->font = manager.font;
    label->text = transstr;
  }
  // With no replacement sprite set, the authored picture stays.
  if (auto* image = getComponent<engine::ui::Image>(); image && trancsprite) image->sprite = trancsprite;
  if (auto* raw = getComponent<engine::ui::RawImage>(); raw && trancsprite) raw->texture = trancsprite->texture();
}

void Chinese_show::start() { apply(); }
void Chinese_show::onEnable() { apply(); }

void Chinese_show::apply() {
  bool chinese = LanguageManager::getLanguageType() == LanguageManager::kChinese;
  // When Chinese is shown, chinese_show objects are active and the others are not; otherwise it is
  // the reverse.
  object().setActive(chinaShow == showType::chinese_show ? chinese : !chinese);
}

}  // namespace game
