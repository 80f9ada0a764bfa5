#include "engine/time/frame_clock.h"

#include <algorithm>

namespace engine {

FrameClock::FrameClock(std::function<double()> now, double nominalFrame, double maxFrame)
    : now_(std::move(now)), nominal_(nominalFrame), max_(maxFrame), last_(now_()) {}

double FrameClock::nextFrame() {
  double t = now_();
  double dt = first_ ? nominal_ : std::clamp(t - last_, 0.0, max_);
  first_ = false;
  last_ = t;
  return dt;
}

void FrameClock::resume() {
  paused_ = false;
  first_ = true;
  last_ = now_();
}

}  // namespace engine
