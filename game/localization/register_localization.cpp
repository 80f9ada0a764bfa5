/*
 * Registers the language manager, with two of its methods callable by name, and the four
 * translation components, which are registered by name alone and offer no operations.
 */
#include "engine/scene/type_registry.h"
#include "game/game_types.h"
#include "game/localization/language_manager.h"
#include "game/localization/translate_tags.h"

namespace game {

void registerLocalizationTypes(engine::TypeRegistry& r) {
  r.add<LanguageManager>("LanguageManager")
      .op("changeText", &LanguageManager::changeText)
      .op("getLanguageText", &LanguageManager::getLanguageText);
  r.add<TranslateObject>("TranslateObject");
  r.add<TranslateObject_enable>("TranslateObject_enable");
  r.add<ItemTransalte>("ItemTransalte");
  r.add<Chinese_show>("Chinese_show");
}

}  // namespace game
