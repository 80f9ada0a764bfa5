#pragma once
// What the autoplay tells a watcher (a benchmark) about the game's share of its work: the events
// it sends, the touches it queues and the frames it runs, each in a part of a level, and never
// its own aiming in between. Set it as the session's extension; empty functions watch nothing.
#include <functional>

namespace app {

enum class AutoplayPart {
  Activation,  // the way into a level and its first frame
  Play,        // from the frame after that to the win
  ResultWait,  // after the win, until the result panel is up
};

struct AutoplayWatch {
  std::function<void(int level, AutoplayPart part)> enter;
  std::function<void()> leave;
};

}  // namespace app
