#pragma once
// A window boots with its scene loads spread over frames while the content's workers read: its
// tests boot and step until the level scene (or the scene they opened) is in, waiting between
// load frames as a window waits for its next one.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/window_game.h"

namespace app::testing {

inline void stepThroughLoads(WindowGame& game, double dt = 1.0 / 60) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (game.loading()) {
    if (std::chrono::steady_clock::now() > until) {
      ADD_FAILURE() << "the window's scene load did not end in 60 s";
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
