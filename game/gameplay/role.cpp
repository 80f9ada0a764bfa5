#include "game/gameplay/role.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/scene/camera.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/physics_access.h"
#include "game/gameplay/vector_text.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kRagdollMass = 0.3f;
constexpr float kStrikeSpeed = 10;
}  // namespace

// Registering and unregistering both build their handler here, so the owner and name they pass
// cannot drift apart.
Handler Role::turnHandler() {
  return Handler(this, "OnRoleTurn", [this](const ValueArray& a) { OnRoleTurn(a); });
}

void Role::awake() {
  anim = object().getComponent<engine::Animator>();
  ragdollRigidbodies.clear();
  for (engine::Rigidbody* b : phys::bodiesIn(object())) ragdollRigidbodies.push_back(phys::refTo(b));
  mainRigidbody = ragdollRigidbodies.empty() ? engine::Ref<engine::Rigidbody>() : ragdollRigidbodies.front();
  if (ragdollRigidbodies.empty()) engine().log().warning("role without rigid bodies: " + object().path());

  DataManager_ZAP& data = DataManager_ZAP::Instance();
  seq_ = data.colliderSeq;
  data.colliderSeq += 1;

  for (const auto& body : ragdollRigidbodies) {
    phys::setKinematic(*body, true);
    phys::setContinuousCollision(*body);
    auto& relay = phys::objectOf(*body).addComponent<RagdollCollisionForward>();
    relay.role = this;
    relay.colliderSeq = seq_;
    relay.enableListener = true;
  }
  phys::makeFrictionless(object());
  std::vector<engine::Ref<engine::Rigidbody>> limbs;
  for (const auto& body : ragdollRigidbodies)
    if (&phys::objectOf(*body) != &object()) limbs.push_back(body);
  settling_.setParts(std::move(limbs));
  EnableRagdoll(false);
}

void Role::onDestroy() {
  DataManager_ZAP* data = DataManager_ZAP::Existing();  // none any more at the run's end
  if (seq_ < 0 || !data) return;
  auto& pairs = data->filteredColliderSeqsMap;
  if (auto own = pairs.find(seq_); own != pairs.end()) data->colliderPairRoom.erase(pairs, own);
  for (auto it = pairs.begin(); it != pairs.end();) {
    std::erase(it->second, seq_);
    it = it->second.empty() ? data->colliderPairRoom.erase(pairs, it) : std::next(it);
  }
}

void Role::onEnable() {
  if (anim) anim->setInteger("arg", static_cast<int>(currentAnimation));
  EventManager_ZAP::Instance().On(EventName::ROLE_TURN, turnHandler());
  registered_ = true;
}

void Role::onDisable() {
  // Unregisters only what onEnable registered.
  if (!registered_) return;
  registered_ = false;
  if (EventManager_ZAP* bus = EventManager_ZAP::Existing()) bus->Off(EventName::ROLE_TURN, turnHandler());
}

void Role::EnableRagdoll(bool enable) {
  if (anim) anim->setEnabled(!enable);
  for (const auto& body : ragdollRigidbodies) {
    if (!body || &phys::objectOf(*body) == &object()) continue;
    phys::setKinematic(*body, !enable);
    phys::setMass(*body, kRagdollMass);
    if (enable) phys::stop(*body);
  }
  if (enable) {
    settling_.begin();
  } else {
    settling_.end();
  }
}

void Role::fixedUpdate() { settling_.fixedStep(engine(), time().fixedDeltaTime); }

void Role::ApplyForce(Vec3 force) {
  // A tween still running would go on moving the transform against the physics.
  StopAllTweens();
  if (!mainRigidbody) {
    engine().log().warning("no main rigid body to push on " + object().path());
    return;
  }
  phys::addImpulse(*mainRigidbody, force);
}

void Role::StopAllTweens() {
  if (auto* tweens = engine().system<engine::TweenSystem>()) tweens->killTweensOf(transform());
}

void Role::DisableRagdollCollisions() {
  for (const auto& body : ragdollRigidbodies) {
    if (!body) continue;
    if (auto* relay = phys::objectOf(*body).getComponent<RagdollCollisionForward>()) relay->enableListener = false;
  }
}

void Role::OnRoleTurn(const ValueArray& parameters) {
  if (!anim || !anim->enabled()) return;
  if (parameters.size() != 2 || !isString(parameters[0]) || !isVec3(parameters[1])) return;
  if (std::get<std::string>(parameters[0]) != object().name()) return;
  if (idleReturn_) stopRoutine(idleReturn_);

  Vec3 d = (std::get<Vec3>(parameters[1]) - transform().position()).normalized();
  Vec3 l = transform().inverseTransformDirection(d);
  float h = std::clamp(l.x, -1.0f, 1.0f);
  float v = std::clamp(l.y, -1.0f, 1.0f);
  engine::Log& log = engine().log();
  log.infof("{0} 转向:", object().name());
  log.infof("世界方向: {0}", VectorText{d});
  log.infof("局部方向: {0}", VectorText{l});
  log.infof("水平(X): {0}, 垂直(Y): {1}", h, v);
  anim->setBool("blendSwitch", true);
  anim->setFloat("horizontal", h);
  anim->setFloat("vertical", v);
  idleReturn_ = startRoutine(ReturnToIdle());
}

engine::Routine Role::ReturnToIdle() {
  co_await engine::WaitSeconds{0.1};
  if (anim) anim->setBool("blendSwitch", false);
  idleReturn_ = {};
}

void RagdollCollisionForward::onCollisionEnter(const engine::Collision& collision) {
  if (!enableListener) return;
  if (!ownBody_) ownBody_ = phys::refTo(phys::bodyOn(object()));
  if (!ownBody_ || phys::velocity(*ownBody_).magnitude() < kStrikeSpeed) return;
  engine::Component* otherBodyComponent = collision.rigidbody.get();
  if (!otherBodyComponent) return;
  auto* other = otherBodyComponent->object().getComponent<RagdollCollisionForward>();
  if (!other || other->colliderSeq == colliderSeq) return;

  int a = colliderSeq, b = other->colliderSeq;
  DataManager_ZAP& data = DataManager_ZAP::Instance();
  auto& pairs = data.filteredColliderSeqsMap;
  if (auto ia = pairs.find(a); ia != pairs.end()) {
    if (std::find(ia->second.begin(), ia->second.end(), b) != ia->second.end()) return;
    ia->second.push_back(b);
  } else if (auto ib = pairs.find(b); ib != pairs.end()) {
    if (std::find(ib->second.begin(), ib->second.end(), a) != ib->second.end()) return;
    ib->second.push_back(a);
  } else {
    data.colliderPairRoom.addList(pairs, a, b);
  }
  engine::Rigidbody* otherRb = phys::bodyOn(otherBodyComponent->object());
  if (otherRb) GiveForce(*other, *otherRb);
}

void RagdollCollisionForward::GiveForce(RagdollCollisionForward& otherForward, engine::Rigidbody& otherRb) {
  if (!otherForward.role || !role) return;
  otherForward.role->StopAllTweens();
  engine().log().infof("发生碰撞{0}自己是{1}", otherForward.colliderSeq, colliderSeq);
  otherForward.role->EnableRagdoll(true);
  engine::Camera* cam = engine::Camera::main(engine());
  if (cam) {
    phys::addImpulse(otherRb, cam->transform().forward() * static_cast<float>(force));
  } else {
    engine().log().warning("no main camera for the push on " + otherForward.object().path());
  }
  std::get<std::string>(roleNames[0]) = role->object().name();
  std::get<std::string>(roleNames[1]) = otherForward.role->object().name();
  EventManager_ZAP::Instance().Emit(EventName::ROLE_COLLIDE, roleNames);
}

}  // namespace game
