/*
 * Shows its object when the language is Chinese and hides it otherwise, along with an optional
 * loading object.
 */
#include "game/platform/domestic_show.h"

#include "game/localization/language_manager.h"

namespace game {

namespace {
struct DomesticShowStatics {
  bool hasshow = false;
};
}  // namespace

bool& guoneishow::hasshow() { return engine::Engine::current().statics<DomesticShowStatics>().hasshow; }

void guoneishow::start() {
  if (LanguageManager::getLanguageType() == LanguageManager::kChinese) {
    object().setActive(true);
    // The flag is shared by all instances in the engine, so loading is switched on once per run;
    // later starts in Chinese leave it as it is.
    if (loading && !hasshow()) {
      hasshow() = true;
      loading->setActive(true);
    }
  } else {
    object().setActive(false);
    if (loading) loading->setActive(false);
  }
}

}  // namespace game
