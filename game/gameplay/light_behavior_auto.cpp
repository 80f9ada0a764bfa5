#include "game/gameplay/light_behavior_auto.h"

namespace game {

void LightBehaviorAuto::onEnable() {
  startTime = static_cast<float>(time().time);
  // Every activation schedules its own end, as each flash is meant to be the last.
  invoke("DestroyParent", 0.3);
}

void LightBehaviorAuto::start() { lightSource = object().getComponent<engine::Light>(); }

void LightBehaviorAuto::DestroyParent() {
  if (engine::Transform* parent = transform().parent()) {
    engine().destroy(&parent->object());
  } else {
    engine().log().warning("LightBehaviorAuto on " + object().path() + " has no parent to take away");
  }
}

void LightBehaviorAuto::update() {
  float now = static_cast<float>(time().time);
  float e = now - startTime;
  if (e > GraphScaleX) startTime = now;
  if (!lightSource || LightCurve.keys.empty() || GraphScaleX <= 0 || GraphScaleY == 0) {
    // Content that cannot drive the light: say so once, leave the light as the scene set it.
    if (!warned_) {
      warned_ = true;
      const char* why = !lightSource ? "no Light on the object"
                        : LightCurve.keys.empty() ? "LightCurve has no keys"
                        : GraphScaleX <= 0       ? "GraphScaleX must be above 0"
                                                 : "GraphScaleY must not be 0";
      engine().log().warning("LightBehaviorAuto on " + object().path() + ": " + why);
    }
    return;
  }
  // The e read before a restart is used even in the frame that restarts the cycle.
  lightSource->intensity = LightCurve.evaluate(e / GraphScaleX) / GraphScaleY;
}

}  // namespace game
