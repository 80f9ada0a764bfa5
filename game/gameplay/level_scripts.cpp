/*
 * Runs level openings: GameStart logs the start, and two of the three levels then write the
 * animator's integer "arg" on their roles. Level_15 waits for a tween to finish before posing
 * them, Level_20 for a timed routine.
 */
#include "game/gameplay/level_scripts.h"

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "game/core/game_enums.h"

namespace game {

namespace {
void setArg(const engine::Ref<engine::Transform>& role, int value) {
  if (!role) return;
  if (auto* anim = role->object().getComponent<engine::Animator>()) anim->setInteger("arg", value);
}
}  // namespace

void Level_15::awake() {
  for (const auto& role : roles)
    if (role) role->object().setActive(false);
  if (UFO) UFO->object().setActive(false);
}

void Level_15::GameStart() {
  engine().log().info("游戏开始");
  for (const auto& role : roles)
    if (role) role->object().setActive(true);
  // The roles are already visible at this point; without a UFO they get no new pose, since that is
  // set when the flight ends.
  if (!UFO) {
    engine().log().warning("no UFO set on " + object().path());
    return;
  }
  UFO->object().setActive(true);
  engine().log().info("UFO开始移动");
  // The callback runs five seconds later, so it tests this reference first: the level may be gone
  // by then.
  engine::Ref<Level_15> self(this);
  engine::doLocalMove(*UFO, {-0.14f, 3.1f, 1.08f}, 5).setEase(engine::Ease::Linear).onComplete([self] {
    if (!self) return;
    self->engine().log().info("UFO停止移动");
    self->SetRolesArg(static_cast<int>(AniArgumentEnum::Zhandaogui));
  });
}

void Level_16::GameStart() { engine().log().info("游戏开始"); }

void Level_20::GameStart() {
  engine().log().info("游戏开始");
  if (roles.size() != 2) {
    engine().log().error("角色数量错误");
    return;
  }
  setArg(roles[0], static_cast<int>(AniArgumentEnum::Bazhang));
  startRoutine(SecondRoleLater());
}

engine::Routine Level_20::SecondRoleLater() {
  co_await engine::WaitSeconds{0.5};
  // Counted again because the list may have changed during the wait.
  if (roles.size() == 2) setArg(roles[1], static_cast<int>(AniArgumentEnum::Bazhang));
}

}  // namespace game
