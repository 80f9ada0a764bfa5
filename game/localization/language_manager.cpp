#include "game/localization/language_manager.h"

#include <fmt/format.h>

#include <functional>

#include "engine/content/sprite_folder.h"
#include "engine/host/host_bridge.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/localization/language_config.h"
#include "game/core/host_names.h"
#include "game/core/market.h"

namespace game {

namespace {

struct LanguageStatics {
  engine::Ref<LanguageManager> instance;
  int changeType = LanguageManager::kEnglish;
};

LanguageStatics& statics() { return engine::Engine::current().statics<LanguageStatics>(); }

// The object itself, then its descendants depth-first, inactive ones included.
void walk(engine::Transform& t, const std::function<void(engine::Transform&)>& fn) {
  fn(t);
  std::vector<engine::Transform*> children = t.children();  // a snapshot: fn may not, but be safe
  for (engine::Transform* c : children) walk(*c, fn);
}

}  // namespace

LanguageManager* LanguageManager::_instance() {
  // Lets callers ask while no engine is current, when the statics cannot be reached.
  if (!engine::Engine::hasCurrent()) return nullptr;
  return statics().instance.get();
}

int& LanguageManager::changeType() { return statics().changeType; }

int LanguageManager::getLanguageType() {
  const MarketSource* market = marketSource();
  LanguageManager* manager = _instance();
  if (!market || !manager) throw engine::NullReferenceError();
  manager->languagType = market->isDomesticMarket() ? 1 : 0;
  return manager->languagType == 1 ? kChinese : kEnglish;
}

void LanguageManager::awake() {
  LanguageStatics& s = statics();
  if (!s.instance) {
    s.instance = this;
  } else if (s.instance.get() != this) {
    engine().destroy(&object());
  }
  engine().dontDestroyOnLoad(object());
  engine().log().info("====Awake===000=");
  // Only ever switches to Chinese here; a manager without isChinese leaves the value as it finds
  // it.
  if (isChinese) s.changeType = kChinese;
  ht.clear();
  // A host that cannot answer ends the creation here (the engine logs it): no replacement
  // pictures, though texts are still translated by the table.
  languagType = engine::HostBridge::require(engine()).callActivityInt(HostMethod::getLanguageType);
  for (const char* folder : kResourceFolders) {
    std::vector<std::shared_ptr<engine::Sprite>> sprites = engine::loadSpriteFolder(engine().content(), folder);
    // spriteArr is assigned anew for each folder and ends up with the last one's sprites, whereas
    // ht gathers from all folders and keeps the first sprite of a name.
    spriteArr = sprites;
    for (const auto& sprite : sprites) ht.try_emplace(sprite->name(), sprite);
  }
}

// The language types double as column numbers in a row. With English authored (2) and Chinese
// shown (1), a row whose column 2 equals the text gives back its column 1. A text with no such row
// comes back unchanged.
std::string LanguageManager::getLanguageText(const std::string& str) {
  int column = changeType();
  int language = getLanguageType();
  for (const LanguageConfig::Row& row : LanguageConfig::languageArray())
    if (row[static_cast<std::size_t>(column)] == str) return std::string(row[language == kChinese ? 1 : 2]);
  return str;
}

void LanguageManager::changeText() {
  engine::SceneObject* canvas = engine().find("Canvas");
  if (!canvas) throw engine::NullReferenceError();
  changeTextPart(*canvas);
}

void LanguageManager::changeTextPart(engine::SceneObject& gopart) {
  int source = changeType() == kEnglish ? kEnglish : kChinese;
  int current = getLanguageType();
  engine().log().info(fmt::format("{}+{}", current, source));
  // Authored and shown language agree, so texts, fonts and pictures all stay as they are.
  if (current == source) return;
  walk(gopart.transform(), [&](engine::Transform& t) {
    engine::SceneObject& o = t.object();
    // The first component found decides: an object with a text is not checked for an image, nor
    // one with an image for a button.
    if (auto* text = o.getComponent<engine::ui::Text>()) {
      text->font = font;
      text->text = getLanguageText(text->text);
    } else if (auto* image = o.getComponent<engine::ui::Image>()) {
      changeEnglishImage(*image);
    } else if (auto* button = o.getComponent<engine::ui::Button>();
               button && button->transition == engine::ui::ButtonTransition::SpriteSwap) {
      for (std::shared_ptr<engine::Sprite>* slot : {&button->highlightedSprite, &button->pressedSprite, &button->disabledSprite}) {
        if (!*slot) continue;
        engine::Rect r = (*slot)->rect();
        // The table is keyed by sprite name, so a replacement is found only if its own name is the
        // old sprite's name, width and height joined by underscores.
        auto found = ht.find(fmt::format("{}_{}_{}", (*slot)->name(), r.width, r.height));
        if (found != ht.end()) *slot = found->second;
      }
    }
  });
}

// Matches by name alone, without the size that button sprites need; an image with no namesake in
// spriteArr keeps its picture.
void LanguageManager::changeEnglishImage(engine::ui::Image& img) {
  if (!img.sprite) return;
  for (const auto& sprite : spriteArr)
    if (sprite->name() == img.sprite->name()) {
      img.sprite = sprite;
      return;
    }
}

}  // namespace game
