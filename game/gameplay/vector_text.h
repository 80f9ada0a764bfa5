#pragma once
// Vectors in log lines, two decimals per axis: "(0.00, 1.00, 0.00)".
#include <fmt/format.h>

#include <string>

#include "engine/math/vec3.h"

namespace game {

inline std::string vectorText(engine::Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
inline std::string vectorText(engine::Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

}  // namespace game
