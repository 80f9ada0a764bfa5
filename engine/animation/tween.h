#pragma once
// Tweens: a transform's local position or rotation driven over a duration with an ease,
// optional loops and a completion action. The TweenSystem of a run steps them in the tween
// step of the frame, in scaled time, counting from the frame after the one that started them.
//
//   engine::doLocalMove(door, {0, 3, 0}, 5).setEase(engine::Ease::Linear).onComplete([&] { ... });
//   engine::doLocalRotate(t, {0, 360, 0}, 1, engine::RotateMode::LocalAxisAdd)
//       .setEase(engine::Ease::Linear).setLoops(-1, engine::LoopType::Restart);
//   engine::killTweensOf(t);  // stops them where they are; no completion action runs
//
// A tween whose target is destroyed ends silently. Completion actions run through the
// engine's guarded boundary: a failure is logged and the other tweens go on.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/quat.h"
#include "engine/scene/engine.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
};
// The ease of a tween that sets none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Eased progress for t in 0..1 (0 at 0, 1 at 1).
float applyEase(Ease ease, float t);

enum class LoopType : std::uint8_t {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop runs backwards
};

enum class RotateMode : std::uint8_t {
  Fast,          // to the given local Euler angles, the shortest way round
  LocalAxisAdd,  // adds the given angles about the target's own axes (360 is a full turn)
};

struct TweenStore;
struct TweenRecord;

// A small handle to a tween. It reads as not alive once the tween completed, was killed or
// its run ended; calls on a dead handle do nothing.
class Tween {
 public:
  Tween() = default;

  bool isAlive() const;
  Tween& setEase(Ease ease);
  // loops: how many times to play, -1 for ever; 0 counts as 1.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  Tween& onComplete(std::function<void()> action);
  // Stops the tween; with complete = true it jumps to the end and runs its completion first.
  void kill(bool complete = false);

 private:
  friend class TweenSystem;
  Tween(std::weak_ptr<TweenStore> store, std::uint32_t index, std::uint32_t generation)
      : store_(std::move(store)), index_(index), generation_(generation) {}
  TweenRecord* record() const;

  std::weak_ptr<TweenStore> store_;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

class TweenSystem : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine);
  ~TweenSystem() override;

  // The tween system of a run; throws std::logic_error when the run has none installed.
  static TweenSystem& of(Engine& engine);

  Tween doLocalMove(Transform& target, Vec3 to, float duration);
  Tween doLocalRotate(Transform& target, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  // Stops every tween of the target without completing it; returns how many were stopped.
  int killTweensOf(Transform& target);
  int killAll();

  // Tweens that are alive.
  int activeCount() const;
  void onTweens() override;

  // Advances every tween by dt (what onTweens does with the frame's scaled time).
  void step(float dt);

 private:
  Tween start(Transform& target, int kind, Vec3 to, float duration);
  void advance(float dt, bool skipFresh);

  Engine& engine_;
  std::shared_ptr<TweenStore> store_;
};

// Shorthands through the target's run.
inline Tween doLocalMove(Transform& target, Vec3 to, float duration) {
  return TweenSystem::of(target.engine()).doLocalMove(target, to, duration);
}
inline Tween doLocalRotate(Transform& target, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast) {
  return TweenSystem::of(target.engine()).doLocalRotate(target, eulerTo, duration, mode);
}
inline int killTweensOf(Transform& target) { return TweenSystem::of(target.engine()).killTweensOf(target); }

}  // namespace engine
