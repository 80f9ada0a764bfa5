#pragma once
// Times the renderer's passes for benchmarks: each lap waits for the GPU to finish what was
// queued (glFinish), so a pass's time includes its rasterising. Off by default, because the waits
// stall the pipeline that a real frame keeps full.
#include <chrono>

#include "engine/render/gl.h"

namespace engine {

class PassTimer {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // Starts the clock once the GPU is idle.
  void start() {
    if (!enabled_) return;
    glFinish();
    last_ = Clock::now();
  }
  // Adds the microseconds since the last lap (or start) to into.
  void lap(double& into) {
    if (!enabled_) return;
    glFinish();
    Clock::time_point now = Clock::now();
    into += std::chrono::duration<double, std::micro>(now - last_).count();
    last_ = now;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_ = false;
  Clock::time_point last_;
};

}  // namespace engine
