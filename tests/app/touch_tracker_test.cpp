// Pointer events to per-frame touches with phases.
#include "app/touch_tracker.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

// Plays events ("d" down, "m" move, "u" up, "c" cancel all, "|" a frame) for two sources
// (the mouse, 'A'; a finger, 'B') and writes each frame's touches as "id:Phase@x".
std::string play(const std::string& script) {
  TouchTracker t;
  std::vector<engine::Touch> out;
  std::string log;
  float x = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c == '|') {
      t.frameTouches(out);
      log += "[";
      for (const engine::Touch& touch : out)
        log += std::to_string(touch.fingerId) + ":" + engine::touchPhaseName(touch.phase) + "@" +
               std::to_string(static_cast<int>(touch.position.x)) + " ";
      log += "]";
      continue;
    }
    if (c == 'c') {
      t.cancelAll();
      continue;
    }
    std::int64_t source = script[++i] == 'A' ? TouchTracker::kMouse : 77;
    x += 1;
    if (c == 'd') t.down(source, {x, 0});
    if (c == 'm') t.move(source, {x, 0});
    if (c == 'u') t.up(source, {x, 0});
  }
  return log;
}

TEST(TouchTracker, PhasesFollowTheEventsBetweenFrames) {
  struct Case {
    const char* what;
    const char* script;
    const char* want;
  };
  const Case cases[] = {
      {"press, hold, drag, release", "dA||mA||uA||", "[0:began@1 ][0:stationary@1 ][0:moved@2 ][0:stationary@2 ][0:ended@3 ][]"},
      {"a click between two frames is not lost", "dAuA||", "[0:began@2 ][0:ended@2 ]"},
      {"down and drag before the frame: one Began", "dAmAmA|", "[0:began@3 ]"},
      {"two pointers: the first down is finger 0", "dBdA|uB|uA|", "[0:began@1 1:began@2 ][0:ended@3 1:stationary@2 ][1:ended@4 ]"},
      {"a freed finger id is given again", "dA|uA|dB|", "[0:began@1 ][0:ended@2 ][0:began@3 ]"},
      {"moves and ups of a pointer that is not down are ignored", "mAuA|", "[]"},
      {"focus lost while held: canceled", "dA|c|", "[0:began@1 ][0:canceled@1 ]"},
      {"canceled before any frame saw it: never there", "dAc|", "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(play(c.script), c.want) << c.what;
}

}  // namespace
}  // namespace app
