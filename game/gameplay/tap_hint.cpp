#include "game/gameplay/tap_hint.h"

#include <cmath>

#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "game/data/local_data_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"

namespace game {

void TapHint::onEnable() {
  touched = LocalDataManager_ZAP::Instance().GetLastLevelId() != showOnLevel;
  clock_ = 0;
  if (hand) hand->object().setActive(false);
}

void TapHint::update() {
  if (!hand) return;
  const engine::Input& input = engine().input();
  for (int i = 0; i < input.touchCount(); ++i)
    if (input.touch(i).phase == engine::TouchPhase::Began) touched = true;
  bool show = !touched && Place();
  if (hand->object().activeSelf() != show) hand->object().setActive(show);
  if (!show) return;
  clock_ += time().deltaTime;
  // A press: the hand shrinks towards the role and back, about once a second.
  float s = 1 + 0.14f * std::sin(clock_ * 2 * 3.14159265f * 1.2f);
  hand->transform().setLocalScale({s, s, 1});
}

// Puts the fingertip on the chest of the level's first role; false while there is none on screen.
bool TapHint::Place() {
  LevelManager* level = gameManager ? gameManager->curLevelManager.get() : nullptr;
  engine::Camera* cam = engine::Camera::main(engine());
  auto* page = object().getComponent<engine::ui::RectTransform>();
  if (!level || level->roles.empty() || !level->roles.front() || !cam || !page || !page->canvas()) return false;
  engine::Transform* hips = level->roles.front()->find("Hips");
  engine::Vec3 chest = (hips ? hips->position() : level->roles.front()->position()) + engine::Vec3{0, 0.3f, 0};
  engine::Vec3 screen = cam->worldToScreenPoint(chest);
  if (screen.z <= 0) return false;
  engine::Vec2 local;
  if (!engine::ui::screenPointToLocalPointInRectangle(*page, {screen.x, screen.y}, page->canvas()->camera(), local))
    return false;
  hand->transform().setLocalPosition({local.x, local.y, 0});
  return true;
}

}  // namespace game
