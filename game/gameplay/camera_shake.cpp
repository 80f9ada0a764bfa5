/*
 * Runs one shake at a time as a routine that offsets the transform from a stored rest pose and
 * puts that pose back at the end. The bus event, the direct starts and the presets all lead to
 * ShakeRoutine; the event gives way to a running shake, while the others stop it and begin anew.
 * The routine itself raises isShaking, and ResetCamera lowers it.
 */
#include "game/gameplay/camera_shake.h"

#include "engine/math/perlin_noise.h"
#include "game/core/event_manager.h"
#include "game/core/event_name.h"

namespace game {

using engine::Vec3;

namespace {
// Turns noise centred on 0.5 into a swing about 0: 0.25 becomes -0.5 and 0.75 becomes 0.5.
float signedNoise(float x, float y) { return 2 * engine::perlinNoise(x, y) - 1; }
}  // namespace

CameraShake::CameraShake()
    : presets{{"轻微", 0.3f, 0.05f, 15, ShakeType::Position},
              {"中等", 0.5f, 0.1f, 12, ShakeType::Position},
              {"强烈", 1.0f, 0.2f, 8, ShakeType::Position},
              {"爆炸", 1.5f, 0.3f, 6, ShakeType::Position}},
      fadeCurve(engine::AnimationCurve::easeInOut(0, 1, 1, 0)) {}

// The lambda picks the ValueArray overload of StartShake. On and Off both take their handler from
// here, so the owner and name they pass agree.
Handler CameraShake::handler() {
  return Handler(this, "StartShake", [this](const ValueArray& a) { StartShake(a); });
}

void CameraShake::start() {
  originalPosition = transform().localPosition();
  originalRotation = transform().localRotation();
  EventManager_ZAP::Instance().On(EventName::CAMERA_SHAKE, handler());
  registered_ = true;
}

void CameraShake::onDestroy() {
  if (!registered_) return;
  if (EventManager_ZAP* bus = EventManager_ZAP::Existing()) bus->Off(EventName::CAMERA_SHAKE, handler());
}

void CameraShake::StartShake(const ValueArray& parameters) {
  if (isShaking) return;
  // Just a pair of this shape replaces the rest pose; other arguments leave it alone and still
  // start the shake.
  if (parameters.size() == 2 && isVec3(parameters[0]) && isQuat(parameters[1])) {
    originalPosition = std::get<Vec3>(parameters[0]);
    originalRotation = std::get<engine::Quat>(parameters[1]);
  }
  shakeCoroutine = startRoutine(ShakeRoutine(duration, magnitude, frequency, shakeType));
  hasShakeCoroutine = true;
}

void CameraShake::StartShake(float shakeDuration, float shakeMagnitude, float shakeFrequency) {
  StartShake(shakeDuration, shakeMagnitude, shakeFrequency, shakeType);
}

void CameraShake::StartShake(float shakeDuration, float shakeMagnitude, float shakeFrequency,
                             ShakeType customShakeType) {
  // The rest pose is not read again from the transform, which the running shake has displaced, so
  // restarts do not add up to a drift.
  if (isShaking && hasShakeCoroutine) stopRoutine(shakeCoroutine);
  shakeCoroutine = startRoutine(ShakeRoutine(shakeDuration, shakeMagnitude, shakeFrequency, customShakeType));
  hasShakeCoroutine = true;
}

void CameraShake::StartPresetShake(const std::string& presetName) {
  for (const ShakePreset& p : presets) {
    if (p.name == presetName) {
      StartShake(p.duration, p.magnitude, p.frequency, p.type);
      return;
    }
  }
  engine().log().warning("未找到名为 " + presetName + " 的震动预设");
}

void CameraShake::StartPresetShake(int presetIndex) {
  if (presetIndex >= 0 && presetIndex < static_cast<int>(presets.size())) {
    const ShakePreset& p = presets[presetIndex];
    StartShake(p.duration, p.magnitude, p.frequency, p.type);
    return;
  }
  engine().log().warningf("预设索引 {0} 超出范围", presetIndex);
}

void CameraShake::StopShake() {
  if (!hasShakeCoroutine) return;
  stopRoutine(shakeCoroutine);
  ResetCamera();
}

void CameraShake::ResetCamera() {
  transform().setLocalPosition(originalPosition);
  transform().setLocalRotation(originalRotation);
  isShaking = false;
}

engine::Routine CameraShake::ShakeRoutine(float shakeDuration, float shakeMagnitude, float shakeFrequency,
                                          ShakeType type) {
  isShaking = true;
  float elapsed = 0;
  bool moves = type == ShakeType::Position || type == ShakeType::Both;
  bool turns = type == ShakeType::Rotation || type == ShakeType::Both;
  while (elapsed < shakeDuration) {
    elapsed += time().deltaTime;
    // Halfway through a 0.5 s shake of magnitude 0.1 the default curve gives 0.5, so m is 0.05; at
    // frequency 10, t is 2.5.
    float m = fadeCurve.evaluate(elapsed / shakeDuration) * shakeMagnitude;
    float t = elapsed * shakeFrequency;
    if (moves) {
      // Each axis reads the noise along its own line, so the three do not move in step.
      Vec3 offset{positionMultiplier.x * m * signedNoise(t, 0), positionMultiplier.y * m * signedNoise(0, t),
                  positionMultiplier.z * m * signedNoise(t, t)};
      transform().setLocalPosition(originalPosition + offset);
    }
    if (turns) {
      float ax = rotationMultiplier.x * m * 10 * signedNoise(t, 1);
      float ay = rotationMultiplier.y * m * 10 * signedNoise(1, t);
      float az = rotationMultiplier.z * m * 10 * signedNoise(t, 2);
      transform().setLocalRotation(originalRotation * engine::Quat::euler(ax, ay, az));
    }
    if (useSmoothing) {
      co_await engine::WaitFixedStep{};
    } else {
      co_await engine::NextFrame{};
    }
  }
  // Without this the transform would stay at its last offset and isShaking would keep turning bus
  // events away.
  ResetCamera();
}

}  // namespace game
