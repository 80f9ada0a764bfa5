#include "game/platform/ad_manager.h"

namespace game {

namespace {
struct ADManagerSlot {
  engine::Ref<ADManager> instance;
};
}  // namespace

ADManager* ADManager::_instance() {
  if (!engine::Engine::hasCurrent()) return nullptr;
  return engine::Engine::current().statics<ADManagerSlot>().instance.get();
}

void ADManager::awake() {
  auto& slot = engine().statics<ADManagerSlot>();
  if (!slot.instance) {
    slot.instance = this;
    engine().dontDestroyOnLoad(object());
  } else if (slot.instance.get() != this) {
    engine().destroy(&object());
  }
}

void ADManager::showVideo(std::function<void()> action1, std::function<void()> falsecb) {}

}  // namespace game
