#include "game/gameplay/low_gravity.h"

#include "engine/physics/physics.h"

namespace game {

void LowGravity::onEnable() {
  given_ = engine::Physics::gravity(engine());
  engine::Physics::setGravity(engine(), gravity);
}

void LowGravity::onDisable() {
  if (!given_) return;
  engine::Physics::setGravity(engine(), *given_);
  given_.reset();
}

}  // namespace game
