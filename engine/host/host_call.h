#pragma once
// Calls from the game to the host application: a method name and plain arguments of the three
// kinds the host understands (string, 32-bit int, bool).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// Raised in the calling code when the host cannot take a call: no host at all, or the host
// lacks the method. Nothing in the bridge catches it.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HostArg {
 public:
  HostArg(std::string s) : value_(std::move(s)) {}
  HostArg(std::string_view s) : value_(std::string(s)) {}
  HostArg(const char* s) : value_(std::string(s)) {}
  HostArg(std::int32_t i) : value_(i) {}
  HostArg(bool b) : value_(b) {}
  // Anything else (floats, longs, enumerations) must be converted by the caller on purpose.
  template <typename T>
  HostArg(T) = delete;

  bool isString() const { return std::holds_alternative<std::string>(value_); }
  bool isInt() const { return std::holds_alternative<std::int32_t>(value_); }
  bool isBool() const { return std::holds_alternative<bool>(value_); }
  const std::string& str() const { return std::get<std::string>(value_); }
  std::int32_t i32() const { return std::get<std::int32_t>(value_); }
  bool boolean() const { return std::get<bool>(value_); }

  // As the runner prints it: strings in double quotes, ints as decimals, bools as true/false.
  std::string text() const;
  bool operator==(const HostArg&) const = default;

 private:
  std::variant<std::string, std::int32_t, bool> value_;
};

// A static call on the host activity class.
struct HostCall {
  std::string className;
  std::string method;
  std::vector<HostArg> args;

  // "start("appid", 2, true)"
  std::string text() const;
};

// "activity.getAnswer() -> 3"
std::string activityCallText(std::string_view method, std::int32_t result);

}  // namespace engine
