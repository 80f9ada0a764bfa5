#include "game/gameplay/low_gravity.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"

namespace game {

namespace {
// For the run: the pull found before the first lighter one, and the lighter ones now active.
struct LighterPulls {
  std::optional<engine::Vec3> given;
  std::vector<const LowGravity*> active;
};
}  // namespace

void LowGravity::onEnable() {
  LighterPulls& run = engine().statics<LighterPulls>();
  if (run.active.empty()) run.given = engine::Physics::gravity(engine());
  run.active.push_back(this);
  EventManager_ZAP::Instance().On(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &LowGravity::OnRoleDown));
  engine::Physics::setGravity(engine(), gravity);
}

void LowGravity::onDisable() {
  if (EventManager_ZAP* bus = EventManager_ZAP::Existing())
    bus->Off(EventName::ROLE_DOWN, Handler::of(this, "OnRoleDown", &LowGravity::OnRoleDown));
  giveBack();
}

void LowGravity::OnRoleDown(const ValueArray&) {
  if (DataManager_ZAP::Instance().curLevelRoles.empty()) giveBack();
}

void LowGravity::giveBack() {
  LighterPulls& run = engine().statics<LighterPulls>();
  auto it = std::find(run.active.begin(), run.active.end(), this);
  if (it == run.active.end()) return;
  run.active.erase(it);
  if (!run.active.empty()) {
    engine::Physics::setGravity(engine(), run.active.back()->gravity);
  } else if (run.given) {
    engine::Physics::setGravity(engine(), *run.given);
    run.given.reset();
  }
}

}  // namespace game
