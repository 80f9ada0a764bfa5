#include "engine/time/routine_frames.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

namespace engine {

namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kLargest = 4096;

struct FreeFrame {
  FreeFrame* next;
};

// Process-wide, as the heap it stands in front of is: a frame may be freed by another engine
// than the one whose routine took it.
struct FramePool {
  std::mutex mutex;
  std::array<FreeFrame*, kLargest / kStep> free{};
};

FramePool& pool() {
  static FramePool* p = new FramePool;  // never destroyed: frames may be freed during exit
  return *p;
}

std::size_t slotOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

// Under the address sanitizer every frame goes to the heap, so that a frame used after its
// routine ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
  if (!kRecycle || size == 0 || size > kLargest) return ::operator new(size);
  std::size_t slot = slotOf(size);
  FramePool& p = pool();
  {
    std::lock_guard lock(p.mutex);
    if (FreeFrame* f = p.free[slot]) {
      p.free[slot] = f->next;
      return f;
    }
  }
  return ::operator new((slot + 1) * kStep);
}

void reserveRoutineFrames(std::size_t count, std::size_t largest) {
  if (!kRecycle) return;
  FramePool& p = pool();
  std::lock_guard lock(p.mutex);
  for (std::size_t slot = 0; slot <= slotOf(std::min(largest, kLargest)); ++slot) {
    std::size_t have = 0;
    for (FreeFrame* f = p.free[slot]; f && have < count; f = f->next) ++have;
    for (; have < count; ++have) {
      auto* f = static_cast<FreeFrame*>(::operator new((slot + 1) * kStep));
      f->next = p.free[slot];
      p.free[slot] = f;
    }
  }
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (!kRecycle || size == 0 || size > kLargest) {
    ::operator delete(frame);
    return;
  }
  FramePool& p = pool();
  std::lock_guard lock(p.mutex);
  auto* f = static_cast<FreeFrame*>(frame);
  std::size_t slot = slotOf(size);
  f->next = p.free[slot];
  p.free[slot] = f;
}

}  // namespace engine
