#include "engine/animation/particle_effect.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/level_triggers.h"
#include "game/gameplay/physics_access.h"
#include "game/gameplay/role.h"
#include "game/gameplay/vector_text.h"
#include "game/gameplay/wooden_box.h"

namespace game {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

void GameManager_ZAP::PunchController() {
  if (!isStartGame) return;
  engine::Input& input = engine().input();
  if (input.touchCount() == 0) return;
  const engine::Touch& touch = input.touch(0);
  // A touch that began on a button or a panel is the interface's for its whole life: aiming or
  // punching through it would knock down what stands behind the panel.
  if (auto* ui = engine().system<engine::ui::UiSystem>(); ui && ui->touchTakenByCanvas(touch.fingerId)) return;
  engine().log().infof("点击UI坐标：{0}", VectorText{touch.position});

  if (uiCanvas && aimIcon) {
    engine::Vec2 local;
    if (engine::ui::RectTransform* canvasRect = uiCanvas->rectTransform();
        canvasRect && engine::ui::screenPointToLocalPointInRectangle(*canvasRect, touch.position, uiCanvas->camera(),
                                                                     local))
      aimIcon->setLocalPosition({local.x, local.y, 0});
  }
  ShowAim();

  switch (touch.phase) {
    case engine::TouchPhase::Began:
      cancelInvoke("fistReturnBack");
      fistReturnBack();
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary: {
      engine::Camera* cam = engine::Camera::main(engine());
      if (!cam) {
        engine().log().warning("no main camera to aim through for " + object().path());
        break;
      }
      engine::Ray ray = cam->screenPointToRay(touch.position);
      Vec3 aimPoint = ray.origin + ray.direction * maxAimRange + aimOffset;
      Vec3 look = (aimPoint - punch->position()).normalized();
      punch->setRotation(Quat::lookRotation(look));
      break;
    }
    case engine::TouchPhase::Canceled:
      // The finger was taken, not lifted (an ad came over the game, the app was sent away): the
      // player threw nothing.
      HideAim();
      break;
    case engine::TouchPhase::Ended: {
      engine::Camera* cam = engine::Camera::main(engine());
      if (!cam) {
        engine().log().warning("no main camera to punch through for " + object().path());
        HideAim();
        break;
      }
      engine::Ray ray = cam->screenPointToRay(touch.position);
      EventManager_ZAP::Instance().Emit(EventName::PUNCH_THROWN, emptyArgs());
      if (auto hit = phys::raycast(engine(), ray.origin, ray.direction, maxHitRange, clickableLayer)) {
        // The glove goes where the ray struck, straight from the stick: aimed along the far end of
        // the ray and measured from the glove's rest position (and raised a little), it fell short
        // and low, at a role's feet while the hit showed on its chest.
        Vec3 toHit = hit->point - stick->position();
        Extend(toHit.magnitude(), toHit.normalized(), 0, 0);
        HandleClick(*hit->object, hit->point);
      } else {
        Vec3 d = (ray.origin + ray.direction * maxHitRange - stick->position()).normalized();
        Extend(maxHitRange, d, 0, 0);
        PlayEffect(AudioName::HIT_Ground);
      }
      HideAim();
      break;
    }
  }
}

void GameManager_ZAP::ShowAim() {
  if (aimIcon) aimIcon->object().setActive(true);
}

void GameManager_ZAP::HideAim() {
  if (aimIcon) aimIcon->object().setActive(false);
}

void GameManager_ZAP::Extend(float length, Vec3 extendDirection, float offsetY, float offsetZ) {
  Vec3 e{extendDirection.x, extendDirection.y + offsetY, extendDirection.z + offsetZ};
  stick->setRotation(Quat::lookRotation(e));
  fist->setPosition(stick->position() + stick->forward() * length);
  fist->setRotation(Quat::lookRotation(e));
  Vec3 angles = fist->localEulerAngles();
  fist->setLocalEulerAngles({angles.x, angles.y, 90});
  fist->setLocalScale({0.2f, 0.2f, 0.2f});
  // The spring spans the stick-to-glove distance at rest, so stretched by that distance over the
  // rest length it ends in the glove wherever the glove went.
  float s = engine::distance(fist->position(), stick->position());
  stick->setLocalScale({0.5f, 0.5f, s / initLength});
  invoke("fistReturnBack", 0.2);
}

// Resets the length but not the rotation, so the arm rests along the direction of the last punch.
// Called directly when a touch begins and by name through invoke after a punch.
void GameManager_ZAP::fistReturnBack() {
  stick->setLocalScale({0.5f, 0.5f, 1});
  fist->setPosition(stick->position() + stick->forward() * initLength);
  fist->setLocalScale({0.2f, 0.2f, 0.2f});
}

void GameManager_ZAP::HandleClick(SceneObject& clickedObject, Vec3 hitPos) {
  engine::Log& log = engine().log();
  if (Role* role = clickedObject.getComponentInParent<Role>()) {
    ShowHitRoleEffect(hitPos);
    PlayEffect(AudioName::HIT_ROLE);
    PlayEffect(AudioName::FLY);
    // Keep the role alive through the flow's handlers (they may emit).
    engine::Ref<Role> struck(role);
    roleGotHit(role->object().name());
    if (!struck) return;
    struck->EnableRagdoll(true);
    Vec3 force = transform().forward() * knockbackForce + Vec3::up() * upwardForce;
    if (engine::Rigidbody* part = phys::bodyOn(clickedObject)) {
      phys::addImpulse(*part, force);
    } else {
      log.warning("struck part without a rigid body: " + clickedObject.path());
    }
    struck->ApplyForce(force * 0.6f);
    if (mainCamera) {
      // Filled in place: GCC 12 misreads a braced list of these variants as reading a string
      // that is never there.
      // Kept between punches: emitting it in play allocates nothing once warm.
      ValueArray& shake = shakeArgs_;
      shake.clear();
      shake.emplace_back(mainCamera->position());
      shake.emplace_back(mainCamera->rotation());
      EventManager_ZAP::Instance().Emit(EventName::CAMERA_SHAKE, shake);
    }
    log.infof("施加击退力: {0}", VectorText{force});
    return;
  }

  ShowHitObjectEffect(hitPos);
  PlayEffect(AudioName::HIT_Ground);
  const std::string& tag = clickedObject.tag();
  if (tag == "box") {
    if (auto* box = clickedObject.getComponent<WoodenBox>()) {
      box->Break();
    } else {
      log.warning("object tagged box without a WoodenBox: " + clickedObject.path());
    }
  } else if (tag == "btn") {
    if (curLevelManager) {
      if (auto* trigger = curLevelManager->object().getComponent<BaseTriggerEvents>()) trigger->Trigger(emptyArgs());
    }
  } else if (tag == "ItemFragment") {
    if (engine::Rigidbody* body = phys::bodyOn(clickedObject)) {
      Vec3 c = mainCamera ? mainCamera->forward() : Vec3::forward();
      phys::addImpulse(*body, {c.x * 30, (c.y + 0.5f) * 30, c.z * 30});
    } else {
      log.warning("fragment without a rigid body: " + clickedObject.path());
    }
  }
}

SceneObject* GameManager_ZAP::TakeEffect(const engine::Ref<SceneObject>& templ,
                                         RecycleQueue<engine::Ref<SceneObject>>& pool) {
  while (!pool.empty()) {
    engine::Ref<SceneObject> oldest = pool.front();
    pool.pop_front();
    if (oldest) return oldest.get();  // an instance destroyed by other means is skipped
  }
  if (!templ) {
    engine().log().warning("no effect template set on " + object().path());
    return nullptr;
  }
  return &engine().instantiate(*templ);
}

SceneObject* GameManager_ZAP::GetHitRoleEffect() { return TakeEffect(hitRoleEffects, hitRoleEffectPool); }
SceneObject* GameManager_ZAP::GetHitObjectEffect() { return TakeEffect(hitObjectEffects, hitObjectEffectPool); }

void GameManager_ZAP::ShowHitRoleEffect(Vec3 pos) {
  SceneObject* fx = GetHitRoleEffect();
  if (!fx) return;
  fx->transform().setPosition(pos);
  fx->setActive(true);
  startRoutine(WaitAndRecycle(fx, &hitRoleEffectPool));
}

void GameManager_ZAP::ShowHitObjectEffect(Vec3 pos) {
  SceneObject* fx = GetHitObjectEffect();
  if (!fx) return;
  if (effectsRoot) fx->transform().setParent(effectsRoot.get(), true);
  fx->transform().setPosition(pos);
  fx->setActive(true);
  startRoutine(WaitAndRecycle(fx, &hitObjectEffectPool));
}

engine::Routine GameManager_ZAP::WaitAndRecycle(engine::Ref<SceneObject> effects,
                                                RecycleQueue<engine::Ref<SceneObject>>* pool) {
  if (auto* particles = effects->getComponent<engine::ParticleEffect>()) {
    co_await engine::WaitSeconds{particles->duration};
  } else {
    // Without its particle effect the instance has nothing to wait for: back to the pool now.
    engine().log().warning("effect without a particle effect: " + effects->path());
  }
  if (!effects) co_return;
  effects->setActive(false);
  pool->push_back(effects);
}

}  // namespace game
