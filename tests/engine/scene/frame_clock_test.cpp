// Frame times on real time: capped after a stall, and nothing of a pause handed out on return.
#include "engine/time/frame_clock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FrameClock, FramesTakeTheTimeBetweenThemCappedAndNoneOfTheTimeAway) {
  double now = 100;
  FrameClock clock([&] { return now; }, 1.0 / 60, 0.1);
  EXPECT_DOUBLE_EQ(clock.nextFrame(), 1.0 / 60) << "the first frame has no previous one";
  now += 0.015625;  // times exact in binary
  EXPECT_DOUBLE_EQ(clock.nextFrame(), 0.015625);
  now += 5;
  EXPECT_DOUBLE_EQ(clock.nextFrame(), 0.1) << "a stall is one long frame at most";

  clock.pause();
  EXPECT_TRUE(clock.paused());
  now += 600;
  clock.resume();
  now += 0.001;  // the first frame after the return comes a moment later
  EXPECT_DOUBLE_EQ(clock.nextFrame(), 1.0 / 60) << "ten minutes away are not the game's";
  now += 0.03125;
  EXPECT_DOUBLE_EQ(clock.nextFrame(), 0.03125) << "and from then on real time again";
}

}  // namespace
}  // namespace engine
