#pragma once
// A curve of keyframes: cubic Hermite between keys, the end values held outside them.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key (value per second)
  float outTangent = 0;  // slope leaving this key

  template <typename V>
  void fields(V& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Sorts the keys by time (keys with equal times keep their order).
  explicit AnimationCurve(std::vector<Keyframe> k);

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // From (t0, v0) to (t1, v1), starting and ending with zero slope.
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  // Inserts a key after any keys with the same time, keeping the keys sorted.
  void addKey(Keyframe key);

  // 0 for an empty curve. An infinite tangent makes the segment hold its left value (a step).
  float evaluate(float t) const;

  // Sorts the keys by time again, after they were written directly (from a scene file).
  void sortKeys();

  // Sorted by time; whoever edits this directly keeps it sorted.
  std::vector<Keyframe> keys;

  template <typename V>
  void fields(V& v) {
    v("keys", keys);
  }
};

}  // namespace engine
