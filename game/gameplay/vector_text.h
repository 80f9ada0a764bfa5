#pragma once
// Vectors in log lines, two decimals per axis: "(0.00, 1.00, 0.00)".
#include <fmt/format.h>

#include <string>

#include "engine/math/vec3.h"

namespace game {

inline std::string vectorText(engine::Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
inline std::string vectorText(engine::Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

// The same text as an argument of a formatted log line, written straight into the line:
// log.infof("施加击退力: {0}", VectorText{force}).
template <typename V>
struct VectorText {
  V v;
};
template <typename V>
VectorText(V) -> VectorText<V>;

}  // namespace game

template <>
struct fmt::formatter<game::VectorText<engine::Vec3>> : fmt::formatter<fmt::string_view> {
  auto format(const game::VectorText<engine::Vec3>& t, format_context& ctx) const {
    return fmt::format_to(ctx.out(), "({:.2f}, {:.2f}, {:.2f})", t.v.x, t.v.y, t.v.z);
  }
};
template <>
struct fmt::formatter<game::VectorText<engine::Vec2>> : fmt::formatter<fmt::string_view> {
  auto format(const game::VectorText<engine::Vec2>& t, format_context& ctx) const {
    return fmt::format_to(ctx.out(), "({:.2f}, {:.2f})", t.v.x, t.v.y);
  }
};
