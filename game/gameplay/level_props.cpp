#include "game/gameplay/level_props.h"

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"

namespace game {

namespace {
// Each loop adds a full 360 degrees at even speed, so the restart meets the same facing without a
// jump.
void spinForever(engine::Transform& t, float secondsPerTurn) {
  engine::doLocalRotate(t, {0, 360, 0}, secondsPerTurn, engine::RotateMode::LocalAxisAdd)
      .setEase(engine::Ease::Linear)
      .setLoops(-1, engine::LoopType::Restart);
}
}  // namespace

void Level11_Role_RotateAni::awake() {
  anim = object().getComponentInChildren<engine::Animator>(true);
  spinForever(transform(), 1);
}

void Level11_Role_RotateAni::update() {
  // stopped_ lets the tweens be killed once and not on every later frame.
  if (stopped_ || !anim || anim->enabled()) return;
  engine::killTweensOf(transform());
  stopped_ = true;
}

void Level12_Role_RotateAni1::awake() {
  anim = object().getComponent<engine::Animator>();
  spinForever(transform(), 5);
}

void Level12_Role_RotateAni1::onDisable() { engine::killTweensOf(transform()); }

void Level_12_Role::awake() {
  anim = object().getComponent<engine::Animator>();
  // Room at the level's root for this role, which moves there when it falls off what carries it.
  if (levelRoot) levelRoot->makeRoomForChild();
}

void Level_12_Role::update() {
  if (!anim || anim->enabled() || !levelRoot) return;
  if (transform().parent() != levelRoot.get()) transform().setParent(levelRoot.get(), true);
}

}  // namespace game
