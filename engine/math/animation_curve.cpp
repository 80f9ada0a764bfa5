/*
 * Builds keyframe curves and samples them. The constructor, the two factories and addKey leave the
 * keys in time order, and evaluate relies on that order because it finds its segment by binary
 * search. Code that writes the keys directly has to call sortKeys before sampling.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  std::stable_sort(keys.begin(), keys.end(), earlier);
}

void AnimationCurve::sortKeys() { std::stable_sort(keys.begin(), keys.end(), earlier); }

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Two equal times would divide by zero, so the slope falls back to 0; linear(0, 0, 2, 10) gives
  // 5.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::addKey(Keyframe key) {
  keys.insert(std::upper_bound(keys.begin(), keys.end(), key, earlier), key);
}

float AnimationCurve::evaluate(float t) const {
  if (keys.empty()) return 0;
  // Finds the first key strictly later than t, so among keys sharing a time the last one starts
  // the segment.
  auto right = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float time, const Keyframe& k) { return time < k.time; });
  if (right == keys.begin()) return keys.front().value;
  if (right == keys.end()) return keys.back().value;
  const Keyframe& a = *(right - 1);
  const Keyframe& b = *right;

  // b.time > t >= a.time, so the interval is never zero here.
  const float dt = b.time - a.time;
  // Tangents are per second while s runs from 0 to 1, so they are scaled by the segment length.
  const float m0 = a.outTangent * dt;
  const float m1 = b.inTangent * dt;
  if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;

  const float s = (t - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * m0 + h01 * b.value + h11 * m1;
}

}  // namespace engine
