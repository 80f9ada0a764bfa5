/*
 * Puts the main camera at the level's pose on each enable and hands one integer to its roles'
 * animators.
 */
#include "game/gameplay/level_manager.h"

#include "engine/animation/animator.h"
#include "engine/scene/camera.h"

namespace game {

void LevelManager::onEnable() {
  engine::Camera* cam = engine::Camera::main(engine());
  if (!cam) {
    engine().log().warning("no main camera to place for " + object().path());
    return;
  }
  engine::Transform& t = cam->transform();
  // Angles and position fall back separately, so a level may give just one. Exactly (0, 0, 0)
  // counts as not given.
  t.setEulerAngles(CameraEularRotation == engine::Vec3::zero() ? kStandardCameraEuler : CameraEularRotation);
  t.setPosition(CameraPostion == engine::Vec3::zero() ? kStandardCameraPosition : CameraPostion);
}

void LevelManager::SetRolesArg(int value) {
  for (const auto& role : roles) {
    if (!role) continue;
    if (auto* anim = role->object().getComponent<engine::Animator>()) anim->setInteger("arg", value);
  }
}

}  // namespace game
