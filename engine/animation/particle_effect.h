#pragma once
// A particle effect: bursts of billboard particles thrown out from its object, on a timeline
// of a configured duration. It plays when its object becomes active (restarting the timeline)
// and keeps that timeline headless too; the renderer draws what forEachParticle gives.
//
// Particles are not stored: each one is a pure function of the effect's seed, the play count,
// its burst and its index, so enumerating them allocates nothing and repeats exactly.
#include <cstdint>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vec3.h"
#include "engine/scene/component.h"

namespace engine {

struct ParticleView {
  Vec3 position;  // world space
  float size;     // diameter in world units
  Color color;
};

class ParticleEffect : public Component {
 public:
  float duration = 1;        // seconds of one cycle: the effect's configured length
  bool looping = false;      // a looping effect bursts again at the start of every cycle
  bool playOnAwake = true;   // plays on every activation
  int burstCount = 12;       // particles thrown out at the start of a cycle
  float lifetime = 0.6f;     // seconds a particle lives
  float speed = 3;           // units per second
  float speedSpread = 0.3f;  // 0..1: each particle's speed varies by up to this fraction
  float coneAngle = 180;     // degrees around the object's up axis; 180 throws all around
  float gravity = 1;         // multiples of 9.81 units/s² pulling down (world -y)
  Color startColor{1, 0.85f, 0.3f, 1};
  Color endColor{1, 0.3f, 0.1f, 0};
  float startSize = 0.25f;
  float endSize = 0.05f;
  int seed = 1;

  // Every particle of a burst is drawn each frame: more than this is a content mistake.
  static constexpr int kMaxBurstCount = 10000;
  void onFieldsLoaded() override;

  template <typename V>
  void fields(V& v) {
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("burstCount", burstCount);
    v("lifetime", lifetime);
    v("speed", speed);
    v("speedSpread", speedSpread);
    v("coneAngle", coneAngle);
    v("gravity", gravity);
    v("startColor", startColor);
    v("endColor", endColor);
    v("startSize", startSize);
    v("endSize", endSize);
    v("seed", seed);
  }

  // Restarts the timeline at 0 with a new burst.
  void play();
  // Stops emitting and clears the particles.
  void stop();
  // True from play until the last cycle has ended and its particles have died.
  bool isPlaying() const { return playing_; }
  // Seconds into the current cycle (wraps at duration when looping). Hides Component::time();
  // the engine's clock stays reachable as Component::time().
  float time() const;
  // Seconds since play.
  float age() const { return age_; }
  int aliveCount() const;

  // Advances the timeline by dt (update() does so with the frame's scaled time).
  void advance(float dt);

  // Calls fn(const ParticleView&) for each live particle, in a fixed order.
  template <typename Fn>
  void forEachParticle(Fn&& fn) const {
    if (!playing_ || burstCount <= 0) return;
    int first = 0, last = -1;
    liveBursts(first, last);
    ParticleView view;
    for (int burst = first; burst <= last; ++burst)
      for (int i = 0; i < burstCount; ++i)
        if (particle(burst, i, view)) fn(static_cast<const ParticleView&>(view));
  }

  // The effects of a run that are playing on active objects, in the order they started
  // playing, for the renderer (kept in a list, so enumerating them allocates nothing).
  static const std::vector<ParticleEffect*>& active(Engine& engine);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  void liveBursts(int& first, int& last) const;
  bool particle(int burst, int index, ParticleView& out) const;
  float cycleLength() const;
  bool finished() const;
  void listActive(bool on);

  bool playing_ = false;
  float age_ = 0;
  std::uint32_t playCount_ = 0;
  bool listed_ = false;
};

}  // namespace engine
