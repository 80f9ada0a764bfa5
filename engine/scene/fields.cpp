#include "engine/scene/fields.h"

#include <fmt/format.h>

namespace engine {

std::string formatFloat(double v) {
  // Shortest text that reads back to the same float.
  std::string s = fmt::format("{}", static_cast<float>(v));
  if (s == "-0") s = "0";
  return s;
}

std::string formatFloats(std::initializer_list<double> values) {
  // Appended piece by piece: "(" + a temporary is what GCC 12 misreads as an overlapping copy.
  std::string s = "(";
  bool first = true;
  for (double v : values) {
    if (!first) s += ", ";
    first = false;
    s += formatFloat(v);
  }
  s += ")";
  return s;
}

std::string handlePath(const SceneObject* o) { return o ? o->path() : "none"; }

}  // namespace engine
