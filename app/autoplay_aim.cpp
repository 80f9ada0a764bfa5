#include "app/autoplay_aim.h"

#include <functional>

#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/scene/engine.h"
#include "game/core/data_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/role.h"

namespace app {

namespace {

// A point behind the camera can still project inside the screen, hence the test on z. The upper
// bounds are exclusive: at width 1080, x = 1079.5 passes and 1080 does not.
bool onScreen(engine::Engine& e, engine::Vec3 p) {
  return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < e.input().screenWidth && p.y < e.input().screenHeight;
}

}  // namespace

std::optional<engine::Vec2> aimAt(engine::Engine& e, game::GameManager_ZAP& gm, engine::SceneObject& target, bool isRole) {
  std::vector<engine::Vec2> points = aimPoints(e, gm, target, isRole, 1);
  if (points.empty()) return std::nullopt;
  return points.front();
}

std::vector<engine::Vec2> aimPoints(engine::Engine& e, game::GameManager_ZAP& gm, engine::SceneObject& target,
                                    bool isRole, std::size_t most) {
  std::vector<engine::Vec2> points;
  engine::Camera* cam = engine::Camera::main(e);
  if (!cam || !target.activeInHierarchy()) return points;
  for (engine::Collider* c : target.getComponentsInChildren<engine::Collider>()) {
    if (points.size() >= most) break;
    if (!c->enabled()) continue;
    engine::Vec3 centre = c->bounds().center;
    engine::Vec3 screen = cam->worldToScreenPoint(centre);
    if (!onScreen(e, screen)) continue;
    engine::Vec2 at{screen.x, screen.y};
    auto hit = engine::Physics::raycast(e, cam->screenPointToRay(at), gm.maxHitRange, static_cast<uint32_t>(gm.clickableLayer));
    if (!hit || !hit->collider) continue;
    engine::SceneObject& struck = hit->collider->object();
    bool reaches = isRole ? struck.getComponentInParent<game::Role>() == target.getComponent<game::Role>() : &struck == &target;
    if (reaches) points.push_back(at);
  }
  return points;
}

std::optional<engine::Vec2> nextPunchTarget(engine::Engine& e, game::GameManager_ZAP& gm) {
  auto& standing = game::DataManager_ZAP::Instance().curLevelRoles;
  game::LevelManager* level = gm.curLevelManager.get();
  if (!level) return std::nullopt;
  for (const std::string& name : standing) {
    for (const auto& r : level->roles)
      if (r && r->object().name() == name)
        if (auto at = aimAt(e, gm, r->object(), true)) return at;
  }
  // Every standing role is out of reach: try the level's button.
  std::optional<engine::Vec2> button;
  // std::function lets the lambda call itself. An inactive object prunes its whole subtree, and
  // once button is set the remaining calls return at once.
  std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
    if (button || !t.object().activeInHierarchy()) return;
    if (t.object().compareTag("btn")) button = aimAt(e, gm, t.object(), false);
    for (engine::Transform* c : t.children()) walk(*c);
  };
  walk(level->transform());
  return button;
}

}  // namespace app
