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

void TranslateObject::start() { TranslateNow(); }

void TranslateObject::TranslateNow() {
  if (translated_) return;
  translated_ = true;
  liveManager().changeTextPart(object());
}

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

void ItemTransalte::start() { TranslateNow(); }

void ItemTransalte::TranslateNow() {
  if (translated_) return;
  translated_ = true;
  LanguageManager& manager = liveManager();
  int language = LanguageManager::getLanguageType();
  bool differs = (language == LanguageManager::kChinese && !manager.isChinese) ||
                 (language == LanguageManager::kEnglish && manager.isChinese);
  if (!differs) return;
  if (auto* label = getComponent<engine::ui::Text>()) {
    if (manager.font && manager.font != label->font) label->font = manager.font;
    label->text = transstr;
  }
  if (auto* image = getComponent<engine::ui::Image>(); image && trancsprite) image->sprite = trancsprite;
  if (auto* raw = getComponent<engine::ui::RawImage>(); raw && trancsprite) raw->texture = trancsprite->texture();
}

void translateShownTags(engine::SceneObject& root) {
  if (!LanguageManager::_instance() || !root.activeInHierarchy()) return;
  auto visit = [](auto& self, engine::Transform& t) -> void {
    engine::SceneObject& o = t.object();
    if (!o.activeInHierarchy()) return;
    if (auto* tag = o.getComponent<TranslateObject>(); tag && tag->enabled()) tag->TranslateNow();
    if (auto* tag = o.getComponent<ItemTransalte>(); tag && tag->enabled()) tag->TranslateNow();
    // The tags change texts and pictures, never the hierarchy.
    for (int i = 0; i < t.childCount(); ++i) self(self, *t.child(i));
  };
  visit(visit, root.transform());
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
