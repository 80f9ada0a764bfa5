// Routine frames are recycled by size, so that a routine started in play takes a frame a finished
// one gave back; a frame too large to keep goes back to the heap.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/time/routine_frames.h"

namespace engine::test {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
TEST(RoutineFrames, AFrameGivenBackIsTakenAgainBySizeAndOnlyBySize) {
  void* a = allocateRoutineFrame(100);
  void* b = allocateRoutineFrame(300);
  std::memset(a, 0xab, 100);  // the whole size asked for is usable
  freeRoutineFrame(a, 100);
  freeRoutineFrame(b, 300);
  void* other = allocateRoutineFrame(200);  // a size step of its own
  EXPECT_NE(other, a);
  EXPECT_NE(other, b);
  EXPECT_EQ(allocateRoutineFrame(90), a);  // rounds to the same step as 100
  EXPECT_EQ(allocateRoutineFrame(320), b);
  freeRoutineFrame(a, 90);
  freeRoutineFrame(b, 320);
  freeRoutineFrame(other, 200);

  void* large = allocateRoutineFrame(10000);
  freeRoutineFrame(large, 10000);  // back to the heap, not kept
}
#endif

}  // namespace
}  // namespace engine::test
