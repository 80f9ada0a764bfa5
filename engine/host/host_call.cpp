/*
 * Renders host calls, their arguments and activity queries as text for log lines and error
 * messages.
 */
#include "engine/host/host_call.h"

namespace engine {

std::string HostArg::text() const {
  if (isInt()) return std::to_string(i32());
  if (isBool()) return boolean() ? "true" : "false";
  // Quoted and escaped, so that a call always prints on one line.
  std::string out = "\"";
  for (char c : str()) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// A method show with the string hi and the int 3 gives show("hi", 3); with no arguments it gives
// show(). The class name is left out.
std::string HostCall::text() const {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += args[i].text();
  }
  return out + ")";
}

std::string activityCallText(std::string_view method, std::int32_t result) {
  return "activity." + std::string(method) + "() -> " + std::to_string(result);
}

}  // namespace engine
