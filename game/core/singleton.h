#pragma once
// The self-registering singleton component. The single live instance of T is kept for the run
// (in the engine's class-wide values); a second copy destroys its own scene object on creation.
#include "engine/scene/engine.h"

namespace game {

template <typename T>
class Singleton_ZAP : public engine::Component {
 public:
  struct Slot {
    engine::Ref<T> instance;
  };

  static T& Instance() {
    engine::Engine& e = engine::Engine::current();
    Slot& slot = e.statics<Slot>();
    if (!slot.instance) {
      if (T* found = e.findObjectOfType<T>()) slot.instance = found;
    }
    if (!slot.instance) {
      const engine::TypeInfo* info = e.registry().find(std::type_index(typeid(T)));
      engine::SceneObject& o = e.createObject(info ? info->name : "Singleton");
      T& made = o.addComponent<T>();  // its creation step stores it and keeps the object
      slot.instance = &made;
      e.dontDestroyOnLoad(o);
    }
    return *slot.instance.get();
  }

  // The live instance, or nothing; never creates one.
  static T* Existing() {
    if (!engine::Engine::hasCurrent()) return nullptr;
    return engine::Engine::current().statics<Slot>().instance.get();
  }

  // The on-creation step.
  void awake() override {
    Slot& slot = engine().template statics<Slot>();
    if (!slot.instance) {
      slot.instance = static_cast<T*>(this);
      engine().dontDestroyOnLoad(object());
    } else if (slot.instance.get() != this) {
      engine().destroy(&object());
    }
  }
};

}  // namespace game
