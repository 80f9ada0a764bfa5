/*
 * Collects pointer events between frames and turns them into one touch per finger when
 * frameTouches is called. The event methods only update or mark entries in the shared pointer
 * list; phases are decided and finished entries removed in frameTouches, so it should run once per
 * frame.
 */
#include "app/touch_tracker.h"

#include <algorithm>

namespace app {

// Skips released entries, so a source that presses again before its Ended has gone out gets a new
// entry and a new finger.
TouchTracker::Pointer* TouchTracker::find(std::int64_t source) {
  for (Pointer& p : pointers_)
    if (p.source == source && !p.released) return &p;
  return nullptr;
}

// Released fingers hold their id until they are erased, so two touches in one frame cannot share
// it. With 0 and 2 in use the result is 1.
int TouchTracker::freeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.fingerId == id; });
    if (!used) return id;
  }
}

void TouchTracker::down(std::int64_t source, engine::Vec2 position) {
  if (Pointer* p = find(source)) {
    // A second down without an up (a lost event): treat it as a move.
    p->position = position;
    return;
  }
  Pointer p;
  p.source = source;
  p.fingerId = freeFingerId();
  p.position = p.reported = position;
  pointers_.push_back(p);
}

void TouchTracker::move(std::int64_t source, engine::Vec2 position) {
  if (Pointer* p = find(source)) p->position = position;
}

void TouchTracker::up(std::int64_t source, engine::Vec2 position) {
  if (Pointer* p = find(source)) {
    p->position = position;
    p->released = true;
  }
}

// The entries stay until frameTouches reports them. A late up from the same source then finds
// nothing and is ignored.
void TouchTracker::cancelAll() {
  for (Pointer& p : pointers_) {
    p.released = true;
    p.canceled = true;
  }
}

bool TouchTracker::anyDown() const {
  return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.released; });
}

void TouchTracker::frameTouches(std::vector<engine::Touch>& out) {
  out.clear();
  // A reused low id is appended at the end of the list, so finger order has to be restored here.
  std::sort(pointers_.begin(), pointers_.end(), [](const Pointer& a, const Pointer& b) { return a.fingerId < b.fingerId; });
  for (Pointer& p : pointers_) {
    engine::Touch t;
    t.fingerId = p.fingerId;
    t.position = p.position;
    t.deltaPosition = p.position - p.reported;
    if (!p.reportedBegin) {
      // A finger canceled before anyone saw it never existed for the game.
      if (p.canceled) {
        p.done = true;
        continue;
      }
      t.phase = engine::TouchPhase::Began;
      t.deltaPosition = {0, 0};
      p.reportedBegin = true;
    } else if (p.released) {
      t.phase = p.canceled ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
      p.done = true;
    } else {
      bool moved = t.deltaPosition.x != 0 || t.deltaPosition.y != 0;
      t.phase = moved ? engine::TouchPhase::Moved : engine::TouchPhase::Stationary;
    }
    // The next delta counts from here: Began at 15, then an up at 18, gives Ended with a delta of
    // 3.
    p.reported = p.position;
    out.push_back(t);
  }
  // Fingers that have ended (or were canceled unseen) are gone for the next frame.
  std::erase_if(pointers_, [](const Pointer& p) { return p.done; });
}

}  // namespace app
