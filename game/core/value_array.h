#pragma once
// The argument of every event handler: a list of loosely typed values. Handlers test the
// count and the kind of each element and ignore what they do not expect.
#include <functional>
#include <memory>
#include <string_view>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/quat.h"
#include "engine/scene/ref.h"

namespace game {

using Value = std::variant<std::string, engine::Vec3, engine::Quat>;
using ValueArray = std::vector<Value>;

// The shared empty argument list.
const ValueArray& emptyArgs();

inline bool isString(const Value& v) { return std::holds_alternative<std::string>(v); }
inline bool isVec3(const Value& v) { return std::holds_alternative<engine::Vec3>(v); }
inline bool isQuat(const Value& v) { return std::holds_alternative<engine::Quat>(v); }

// An event handler. Two handlers are equal when they are built for the same receiving object
// and the same operation, however many times they are built. A handler built for a scene object
// or a component carries its target's life token: once the target is destroyed the handler calls
// nothing, so a subscriber that forgot its Off is never reached through freed memory.
class Handler {
 public:
  using Fn = std::function<void(const ValueArray&)>;
  // `operation` is a name that lives for the run (a string literal).
  Handler(const void* target, const char* operation, Fn fn)
      : target_(target), operation_(operation), fn_(std::make_shared<const Fn>(std::move(fn))) {}
  template <typename T>
  Handler(T* target, const char* operation, Fn fn) : Handler(static_cast<const void*>(target), operation, std::move(fn)) {
    if constexpr (std::is_base_of_v<engine::Lifetime, T>) {
      if (target) {
        life_ = static_cast<const engine::Lifetime*>(target)->lifeToken();
        tracksLife_ = true;
      }
    }
  }

  template <typename T>
  static Handler of(T* target, const char* operation, void (T::*method)(const ValueArray&)) {
    return Handler(target, operation, [target, method](const ValueArray& a) { (target->*method)(a); });
  }

  // False once the target it was built for is destroyed.
  bool alive() const { return !tracksLife_ || !life_.expired(); }
  void operator()(const ValueArray& args) const {
    if (alive()) (*fn_)(args);
  }
  bool operator==(const Handler& o) const {
    return target_ == o.target_ && std::string_view(operation_) == std::string_view(o.operation_);
  }

 private:
  const void* target_;
  const char* operation_;
  // Shared so that copying a handler (the bus snapshots its list per emission) never allocates.
  std::shared_ptr<const Fn> fn_;
  std::weak_ptr<char> life_;
  bool tracksLife_ = false;
};

}  // namespace game
