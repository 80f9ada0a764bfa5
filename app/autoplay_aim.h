#pragma once
// Where a player would punch next: a screen point whose punch ray reaches a standing role of
// the level (in the order they stand), or the level's button when every standing role is hidden.
// The autoplay and the tests that play through the window aim with this.
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/math/vec3.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {
class GameManager_ZAP;
}

namespace app {

// A screen point (pixels from the bottom-left) whose punch ray reaches `target`'s own object or,
// for a role, one of its parts; none when no part of it can be reached from the camera.
std::optional<engine::Vec2> aimAt(engine::Engine& e, game::GameManager_ZAP& gm, engine::SceneObject& target, bool isRole);
// Up to `most` such points, one for each part that can be reached, in the order of the parts.
std::vector<engine::Vec2> aimPoints(engine::Engine& e, game::GameManager_ZAP& gm, engine::SceneObject& target,
                                    bool isRole, std::size_t most);
std::optional<engine::Vec2> nextPunchTarget(engine::Engine& e, game::GameManager_ZAP& gm);

}  // namespace app
