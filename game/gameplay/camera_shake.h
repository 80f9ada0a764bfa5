#pragma once
// Shakes the camera's local position and/or rotation with Perlin noise that a fade curve brings
// down, then puts the camera back exactly where it rested. Hit by "CAMERA_SHAKE" on every role
// hit; also started directly or by a named preset.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/scene/engine.h"
#include "game/core/value_array.h"

namespace game {

class CameraShake : public engine::Component {
 public:
  enum class ShakeType : std::int32_t { Position = 0, Rotation = 1, Both = 2 };

  struct ShakePreset {
    std::string name;
    float duration = 0.5f;
    float magnitude = 0.1f;
    float frequency = 10;
    ShakeType type = ShakeType::Position;

    template <typename V>
    void fields(V& v) {
      v("name", name);
      v("duration", duration);
      v("magnitude", magnitude);
      v("frequency", frequency);
      v("type", type);
    }
  };

  CameraShake();

  ShakeType shakeType = ShakeType::Both;
  float duration = 0.5f;
  float magnitude = 0.1f;
  float frequency = 10;
  std::vector<ShakePreset> presets;
  bool useSmoothing = true;
  // 1 at the start easing to 0 at the end unless the scene gives its own keys.
  engine::AnimationCurve fadeCurve;
  engine::Vec3 positionMultiplier{1, 1, 1};
  engine::Vec3 rotationMultiplier{1, 1, 0.5f};

  void start() override;
  void onDestroy() override;
  void onFieldsLoaded() override { fadeCurve.sortKeys(); }

  // The "CAMERA_SHAKE" handler: ignored while shaking; [position, rotation] gives a new rest pose.
  void StartShake(const ValueArray& parameters);
  // Direct starts always replace a running shake.
  void StartShake(float shakeDuration, float shakeMagnitude, float shakeFrequency);
  void StartShake(float shakeDuration, float shakeMagnitude, float shakeFrequency, ShakeType customShakeType);
  void StartPresetShake(const std::string& presetName);
  void StartPresetShake(int presetIndex);
  void StopShake();
  bool IsShaking() const { return isShaking; }

  void TestLightShake() { StartPresetShake(std::string("轻微")); }
  void TestHeavyShake() { StartPresetShake(std::string("强烈")); }
  void TestStopShake() { StopShake(); }

  // The rest pose, for tests and the runner.
  engine::Vec3 restPosition() const { return originalPosition; }
  engine::Quat restRotation() const { return originalRotation; }

  template <typename V>
  void fields(V& v) {
    v("shakeType", shakeType);
    v("duration", duration);
    v("magnitude", magnitude);
    v("frequency", frequency);
    v("presets", presets);
    v("useSmoothing", useSmoothing);
    v("positionMultiplier", positionMultiplier);
    v("rotationMultiplier", rotationMultiplier);
    v("fadeCurve", fadeCurve);
  }

 private:
  engine::Routine ShakeRoutine(float shakeDuration, float shakeMagnitude, float shakeFrequency, ShakeType type);
  void ResetCamera();
  Handler handler();

  engine::Vec3 originalPosition;
  engine::Quat originalRotation;
  bool isShaking = false;
  engine::RoutineHandle shakeCoroutine;
  bool hasShakeCoroutine = false;  // the handle stays "held" once a shake has started
  bool registered_ = false;
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::CameraShake::ShakeType> {
  using E = game::CameraShake::ShakeType;
  static constexpr std::pair<E, const char*> entries[] = {
      {E::Position, "Position"}, {E::Rotation, "Rotation"}, {E::Both, "Both"}};
};
}  // namespace engine
