#pragma once
// A window boots with its scene loads spread over frames while the content's workers read: its
// tests boot and step until the level scene (or the scene they opened) is in, waiting between
// load frames as a window waits for its next one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/window_game.h"

namespace app::testing {

// Only a guard against a load that never ends. Emulated runs (the cross scripts set
// KA_SHORT_WINDOW_TESTS) draw every load frame some 15 to 50 times slower, the 32-bit one in
// software GL without a JIT, so they get more time.
inline int loadGuardSeconds() { return std::getenv("KA_SHORT_WINDOW_TESTS") ? 900 : 60; }

inline void stepThroughLoads(WindowGame& game, double dt = 1.0 / 60) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(loadGuardSeconds());
  while (game.loading()) {
    if (std::chrono::steady_clock::now() > until) {
      ADD_FAILURE() << "the window's scene load did not end in " << loadGuardSeconds() << " s";
      return;
    }
    game.step(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

inline void bootThroughLoads(WindowGame& game) {
  game.boot();
  stepThroughLoads(game);
}

}  // namespace app::testing
