#pragma once
// Touch input: the touches of the current frame with their phases. A window or a script
// queues what happens before a frame; the frame makes it current.
#include <string_view>
#include <vector>

#include "engine/math/vec3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* touchPhaseName(TouchPhase phase);
bool parseTouchPhase(std::string_view text, TouchPhase& out);

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels from the bottom-left corner
  TouchPhase phase = TouchPhase::Began;
  Vec2 deltaPosition;
};

class Input {
 public:
  // Room for every finger of a hand twice over, so that a frame's touches allocate nothing.
  Input() {
    queued_.reserve(kTouchRoom);
    current_.reserve(kTouchRoom);
  }
  static constexpr std::size_t kTouchRoom = 20;

  int touchCount() const { return static_cast<int>(current_.size()); }
  const Touch& touch(int index) const { return current_.at(index); }

  // For the next frame.
  void queueTouch(const Touch& t) { queued_.push_back(t); }
  // The phone's back key (Escape on a desktop), pressed before the next frame.
  void queueBack() { backQueued_ = true; }
  // Whether it was pressed before this frame.
  bool backPressed() const { return back_; }
  // Called by the frame: the queued touches become this frame's.
  void beginFrame();

  // Screen size in pixels, for mapping touches into cameras and the canvas.
  int screenWidth = 1080;
  int screenHeight = 1920;

 private:
  std::vector<Touch> queued_;
  std::vector<Touch> current_;
  bool backQueued_ = false, back_ = false;
};

}  // namespace engine
