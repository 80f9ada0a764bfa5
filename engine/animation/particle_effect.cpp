#include "engine/animation/particle_effect.h"

#include <stdexcept>

#include "engine/scene/fields.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/time/time.h"

namespace engine {

namespace {

struct PlayingEffects {
  PlayingEffects() { list.reserve(64); }  // a level's effects start playing without allocating
  std::vector<ParticleEffect*> list;
};

constexpr float kTwoPi = 6.283185307179586f;
constexpr float kGravity = 9.81f;
// Frame times summed in floats land a hair short of a whole duration; this much counts as there.
constexpr float kTimeSlack = 1e-5f;
constexpr float kShortestLoop = 0.01f;  // a looping cycle shorter than this would burst without end

// Scrambles the bits so that close inputs give unrelated outputs. Every step can be undone, so two
// different inputs never give the same result.
std::uint32_t mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

float lerpf(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

const std::vector<ParticleEffect*>& ParticleEffect::active(Engine& engine) { return engine.statics<PlayingEffects>().list; }

// listed_ mirrors membership in the list, so repeated calls neither add an effect twice nor search
// for one that isn't there.
void ParticleEffect::listActive(bool on) {
  if (on == listed_) return;
  auto& list = engine().statics<PlayingEffects>().list;
  if (on) list.push_back(this);
  else std::erase(list, this);
  listed_ = on;
}

// Negative or non-finite durations count as 0. A looping effect gets at least kShortestLoop, which
// also keeps the divisions by this length away from zero.
float ParticleEffect::cycleLength() const {
  float d = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  return looping ? std::max(d, kShortestLoop) : d;
}

// The longer of cycle and lifetime decides: duration 0.5 with lifetime 2 ends at 2. Without
// particles the lifetime doesn't count.
bool ParticleEffect::finished() const {
  if (looping) return false;
  float life = std::isfinite(lifetime) ? std::max(0.0f, lifetime) : 0.0f;
  return age_ >= std::max(cycleLength(), burstCount > 0 ? life : 0.0f) - kTimeSlack;
}

void ParticleEffect::play() {
  playing_ = true;
  age_ = 0;
  // The count feeds the particle hash, so each play scatters differently while all frames of one
  // play agree.
  ++playCount_;
  if (isActiveAndEnabled()) listActive(true);
}

void ParticleEffect::stop() {
  playing_ = false;
  age_ = 0;
  if (listed_) listActive(false);
}

float ParticleEffect::time() const {
  float c = cycleLength();
  if (looping) return std::fmod(age_, c);
  return std::min(age_, c);
}

// Reaching the end calls stop, which changes the list behind active(); don't call this while
// iterating that list.
void ParticleEffect::advance(float dt) {
  if (!playing_) return;
  age_ += dt;
  if (finished()) stop();
}

void ParticleEffect::onEnable() {
  if (playOnAwake) play();
}

void ParticleEffect::onDisable() { stop(); }

// The list holds plain pointers, so the effect must leave it before it goes away.
void ParticleEffect::onDestroy() { listActive(false); }

void ParticleEffect::update() { advance(Component::time().deltaTime); }

// Gives an inclusive range, empty as 0 to -1. Looping with cycle 1, lifetime 2.5 and age 3.2, last
// is 3 and first is floor(0.7) + 1 = 1: bursts 1, 2 and 3 are 2.2, 1.2 and 0.2 seconds old.
void ParticleEffect::liveBursts(int& first, int& last) const {
  first = 0;
  last = -1;
  if (!(lifetime > 0)) return;
  if (!looping) {
    if (age_ < lifetime) last = 0;
    return;
  }
  float c = cycleLength();
  last = static_cast<int>(std::floor(age_ / c));
  first = std::max(0, static_cast<int>(std::floor((age_ - lifetime) / c)) + 1);
}

bool ParticleEffect::particle(int burst, int index, ParticleView& out) const {
  float a = age_ - static_cast<float>(burst) * cycleLength();
  if (a < 0 || a >= lifetime) return false;
  std::uint32_t h = mix(static_cast<std::uint32_t>(seed) ^ mix(playCount_ * 0x9e3779b9U ^ mix(static_cast<std::uint32_t>(burst) * 0x85ebca6bU ^ static_cast<std::uint32_t>(index))));
  float u1 = unit(h), u2 = unit(mix(h + 1)), u3 = unit(mix(h + 2));

  // A direction spread evenly over the cap of the cone around the object's up axis.
  float cone = std::clamp(coneAngle, 0.0f, 180.0f) * (kTwoPi / 360.0f);
  // Equal steps of the cosine cover equal areas of a sphere. At 180 degrees cosT runs from 1 to
  // -1, the whole sphere; at 90 it stops at 0, the upper half.
  float cosT = 1 - u1 * (1 - std::cos(cone));
  float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
  float phi = kTwoPi * u2;
  Vec3 dir = transform().rotation() * Vec3{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
  // With speed 3 and spread 0.3 this lies between 2.1 and 3.9.
  float v = speed * (1 + std::clamp(speedSpread, 0.0f, 1.0f) * (2 * u3 - 1));

  float u = a / lifetime;
  // Uses the object's present position and rotation, so live particles move and turn with it. The
  // fall is added after the rotation and stays along world y.
  out.position = transform().position() + dir * (v * a) + Vec3{0, -0.5f * kGravity * gravity * a * a, 0};
  out.size = lerpf(startSize, endSize, u);
  out.color = {lerpf(startColor.r, endColor.r, u), lerpf(startColor.g, endColor.g, u), lerpf(startColor.b, endColor.b, u),
               lerpf(startColor.a, endColor.a, u)};
  return true;
}

// Applies the same age test as particle, but once per burst, since all particles of a burst share
// one age.
int ParticleEffect::aliveCount() const {
  if (!playing_ || burstCount <= 0) return 0;
  int first = 0, last = -1, n = 0;
  liveBursts(first, last);
  for (int b = first; b <= last; ++b) {
    float a = age_ - static_cast<float>(b) * cycleLength();
    if (a >= 0 && a < lifetime) n += burstCount;
  }
  return n;
}

void ParticleEffect::onFieldsLoaded() {
  if (burstCount < 0 || burstCount > kMaxBurstCount)
    throw FieldError("burstCount", "must be from 0 to " + std::to_string(kMaxBurstCount));
}

}  // namespace engine
