#pragma once
// How a limp role comes to rest. Its colliders are frictionless and its parts light, so on its
// own a ragdoll slides for seconds and its tangled limbs keep trembling (the solver's contacts
// and joints push them by a few cm/s and 1-3 rad/s in every step), which restarts Bullet's own
// two-second sleep clock for ever. So once the role touches something and its parts are slower
// than a strike, it gets a grip and its sideways, upward and turning motion is damped; once every
// part has been slow for a moment, its parts are put to sleep. A part pushed again wakes up.
//
// Never in mid-air: it works only while the role lies on something outside itself that holds it
// up from below, and downward motion is never damped, so nothing falls in slow motion or stops on
// the way down.
#include <span>
#include <vector>

#include "engine/physics/physics_ids.h"
#include "engine/scene/engine.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class RagdollSettling {
 public:
  // The bodies that go limp (the rig's bones, not the role's own root).
  void setParts(std::vector<engine::Ref<engine::Rigidbody>> parts);
  // Let go (limp) or standing again; either starts over with the parts' own grip.
  void begin();
  void end();
  // One fixed step of dt seconds, before the physics step.
  void fixedStep(engine::Engine& e, float dt);

 private:
  void restoreGrip();

  std::vector<engine::Ref<engine::Rigidbody>> parts_;
  std::vector<engine::BodyId> ids_;  // parts_' bodies, read when they are first needed limp
  bool limp_ = false;
  bool gripping_ = false;
  float limpFor_ = 0;
  float settlingFor_ = 0;
  float slowFor_ = 0;
  engine::Vec3 pull_;  // the world's gravity as last seen
};

}  // namespace game
