#pragma once
// The argument of every event handler: a list of loosely typed values. Handlers test the
// count and the kind of each element and ignore what they do not expect.
#include <functional>
#include <memory>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/quat.h"

namespace game {

using Value = std::variant<std::string, engine::Vec3, engine::Quat>;
using ValueArray = std::vector<Value>;

// The shared empty argument list.
const ValueArray& emptyArgs();

inline bool isString(const Value& v) { return std::holds_alternative<std::string>(v); }
inline bool isVec3(const Value& v) { return std::holds_alternative<engine::Vec3>(v); }
inline bool isQuat(const Value& v) { return std::holds_alternative<engine::Quat>(v); }

// An event handler. Two handlers are equal when they are built for the same receiving object
// and the same operation, however many times they are built.
class Handler {
 public:
  // `operation` is a name that lives for the run (a string literal).
  Handler(const void* target, const char* operation, std::function<void(const ValueArray&)> fn)
      : target_(target), operation_(operation),
        fn_(std::make_shared<const std::function<void(const ValueArray&)>>(std::move(fn))) {}

  template <typename T>
  static Handler of(T* target, const char* operation, void (T::*method)(const ValueArray&)) {
    return Handler(target, operation, [target, method](const ValueArray& a) { (target->*method)(a); });
  }

  void operator()(const ValueArray& args) const { (*fn_)(args); }
  bool operator==(const Handler& o) const {
    return target_ == o.target_ && std::string_view(operation_) == std::string_view(o.operation_);
  }

 private:
  const void* target_;
  const char* operation_;
  // Shared so that copying a handler (the bus snapshots its list per emission) never allocates.
  std::shared_ptr<const std::function<void(const ValueArray&)>> fn_;
};

}  // namespace game
