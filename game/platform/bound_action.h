#pragma once
// An action with an identity, the way the ad manager's timer table keys its entries: the object
// it acts on and the name of what it does. Two actions on the same target with the same method
// are the same key, however often they are made.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene/engine.h"

namespace game {

// The one callback type of the host-callback path: the ad manager's timers, its video, banner,
// game-centre and exit callbacks all hold one.
class BoundAction {
 public:
  BoundAction() = default;
  BoundAction(std::nullptr_t) {}
  // Any callable, as an action of its own (see anonymous): what a caller hands the ad manager.
  template <typename F>
    requires(std::is_invocable_r_v<void, F&> && !std::is_same_v<std::decay_t<F>, BoundAction> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  BoundAction(F fn) : BoundAction(anonymous(std::function<void()>(std::move(fn)))) {}

  // A method of an object; when the object is a scene object or component, a call after it was
  // destroyed raises a NullReferenceError instead of reaching freed memory.
  template <typename T>
  static BoundAction method(T& target, void (T::*fn)(), std::string name) {
    BoundAction a;
    a.target_ = &target;
    a.method_ = std::move(name);
    if constexpr (std::is_base_of_v<engine::Lifetime, T>) {
      a.life_ = static_cast<const engine::Lifetime&>(target).lifeToken();
      a.tracksLife_ = true;
    }
    T* t = &target;
    a.fn_ = [t, fn] { (t->*fn)(); };
    return a;
  }
  // A registered operation of a component, by name.
  static BoundAction operation(engine::Component& target, std::string name) {
    BoundAction a;
    a.target_ = &target;
    a.method_ = name;
    a.life_ = target.lifeToken();
    a.tracksLife_ = true;
    engine::Component* c = &target;
    a.fn_ = [c, name] { c->engine().callOperation(*c, name); };
    return a;
  }
  // An action of its own: the same key only as its copies.
  static BoundAction anonymous(std::function<void()> fn) {
    BoundAction a;
    a.identity_ = std::make_shared<char>(0);
    a.target_ = a.identity_.get();
    a.fn_ = std::move(fn);
    return a;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool sameAs(const BoundAction& o) const { return target_ == o.target_ && method_ == o.method_; }
  const std::string& methodName() const { return method_; }

  void operator()() const {
    if (!fn_) return;
    if (tracksLife_ && life_.expired()) throw engine::NullReferenceError("the target of " + method_ + " was destroyed");
    fn_();
  }

 private:
  const void* target_ = nullptr;
  std::string method_;
  std::weak_ptr<char> life_;
  bool tracksLife_ = false;
  std::shared_ptr<char> identity_;
  std::function<void()> fn_;
};

}  // namespace game
