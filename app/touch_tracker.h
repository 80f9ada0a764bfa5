#pragma once
// Turns pointer events (a mouse acting as a finger, real touches) into the touches of each
// frame with their phases, as the engine's input expects them:
//   - a finger that went down since the last frame is Began (even if it also moved);
//   - one that moved is Moved, one that did not is Stationary, every frame while it is down;
//   - one that went up is Ended; a press and release between two frames still shows Began in
//     one frame and Ended in the next, so a quick click is never lost.
// Pointers are told apart by a source id (the mouse, or an SDL finger id) and get small finger
// ids, the lowest free one first, so the first finger down is finger 0.
#include <cstdint>
#include <vector>

#include "engine/input/input.h"

namespace app {

class TouchTracker {
 public:
  static constexpr std::int64_t kMouse = -1;

  void down(std::int64_t source, engine::Vec2 position);
  void move(std::int64_t source, engine::Vec2 position);
  void up(std::int64_t source, engine::Vec2 position);
  // The window lost the pointer (focus gone, window hidden): every finger is canceled.
  void cancelAll();

  // The touches of the frame about to run, in finger order; the tracker moves on.
  void frameTouches(std::vector<engine::Touch>& out);
  bool anyDown() const;

 private:
  struct Pointer {
    std::int64_t source = 0;
    int fingerId = 0;
    engine::Vec2 position, reported;
    bool reportedBegin = false;  // Began has gone out
    bool released = false;       // up arrived; Ended goes out once Began has
    bool canceled = false;
    bool done = false;           // its last touch has gone out
  };
  Pointer* find(std::int64_t source);
  int freeFingerId() const;

  std::vector<Pointer> pointers_;
};

}  // namespace app
