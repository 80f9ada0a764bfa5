#pragma once
// The game's calendar clock: the day of the month that once-a-day offers compare against. It
// reads the system's local date unless a test or a scenario has set a day for this run.
#include "engine/scene/engine.h"

namespace game {

class GameClock {
 public:
  // Today's day of the month (1 to 31).
  static int dayOfMonth();
  // From now on, in this run, today is `day`; std::invalid_argument outside 1 to 31.
  static void setDayOfMonth(int day, engine::Engine& run = engine::Engine::current());
  // Back to the system's date.
  static void useSystemDate(engine::Engine& run = engine::Engine::current());
};

}  // namespace game
