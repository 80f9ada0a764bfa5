// No frame of play allocates: every level played as the autoplay plays it, from its first frame
// to its win, with every allocation of the main thread counted (the counter stands in front of
// the C library's malloc, so Bullet's, the standard library's and the log's are all seen). The
// way into a level and the result panel's wait may allocate, and do.
//
// The run starts on an empty preference store, so the sound switch's first read, in level 1's
// first punch, writes its default there. Two levels' play calls across to the host (a banner's
// refresh): the recording host's copy of each call must take room it made ahead.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <ostream>
#include <string>

#include "app/autoplay_watch.h"
#include "app/scenario.h"
#include "bench/alloc_counter.h"

namespace {

TEST(PlayAllocations, NoFrameOfPlayAllocatesInAnyLevel) {
  const app::CommandTable commands = app::allScenarioCommands();
  std::ostream out(nullptr);  // a growing text would allocate
  app::ScenarioOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  options.printLevel = engine::LogLevel::Error;
  app::ScenarioSession session(options, out);
  commands.at("boot")(session, {});

  std::map<int, std::size_t> playByLevel;
  std::size_t outsidePlay = 0, before = 0;
  int level = 0;
  app::AutoplayPart part{};
  auto& watch = session.extension<app::AutoplayWatch>();
  watch.enter = [&](int l, app::AutoplayPart p) {
    level = l;
    part = p;
    before = bench::threadAllocationCount();
  };
  watch.leave = [&] {
    std::size_t n = bench::threadAllocationCount() - before;
    if (part == app::AutoplayPart::Play) {
      playByLevel[level] += n;
    } else {
      outsidePlay += n;
    }
  };
  commands.at("autoplay")(session, {});
  watch = {};

  EXPECT_GE(playByLevel.size(), 60u) << "every level played";
  EXPECT_GT(outsidePlay, 0u) << "the counter sees allocations (the way into each level makes some)";
  for (const auto& [l, n] : playByLevel) EXPECT_EQ(n, 0u) << "allocations in the play of level " << l;
}

}  // namespace
