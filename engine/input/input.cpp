#include "engine/input/input.h"

#include <string_view>

namespace engine {

const char* touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

bool parseTouchPhase(std::string_view text, TouchPhase& out) {
  for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                       TouchPhase::Canceled}) {
    if (text == touchPhaseName(p)) {
      out = p;
      return true;
    }
  }
  // Names match exactly, case included; on failure `out` is left untouched.
  return false;
}

void Input::beginFrame() {
  current_.swap(queued_);
  queued_.clear();
  back_ = backQueued_;
  backQueued_ = false;
}

}  // namespace engine
