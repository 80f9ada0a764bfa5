#pragma once
// Frame times for a loop that runs on real time (the window): the time since the last frame,
// capped so that a stall (a dragged window, a debugger) never hands the game one huge frame.
// Time spent paused is never handed out: after resume() the next frame is one nominal frame,
// however long the app was away, so no timer of the game catches up on the time away.
#include <functional>

namespace engine {

class FrameClock {
 public:
  // `now` gives seconds on a clock that only goes forward (its origin does not matter).
  explicit FrameClock(std::function<double()> now, double nominalFrame = 1.0 / 60, double maxFrame = 0.1);

  // The time of the frame about to run: since the previous call, within [0, maxFrame].
  double nextFrame();
  // The app went away (background, minimised); frames stop until resume.
  void pause() { paused_ = true; }
  // The app is back: the next frame is one nominal frame.
  void resume();
  bool paused() const { return paused_; }
  double now() const { return now_(); }

 private:
  std::function<double()> now_;
  double nominal_, max_;
  double last_;
  bool first_ = true;
  bool paused_ = false;
};

}  // namespace engine
