/*
 * Answers the day of the month from the day set for the run, or from the system's local date when
 * none is set. The set day lives in the engine's class-wide values, so each engine has its own.
 */
#include "game/core/game_clock.h"

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/scene/engine.h"

namespace game {

namespace {

struct ClockStatics {
  std::optional<int> day;
};

ClockStatics& statics(engine::Engine& e) { return e.statics<ClockStatics>(); }

int systemDayOfMonth() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mday;
}

}  // namespace

int GameClock::dayOfMonth() {
  // Without a current engine there is nowhere to hold a set day.
  if (engine::Engine::hasCurrent())
    if (auto d = statics(engine::Engine::current()).day) return *d;
  return systemDayOfMonth();
}

void GameClock::setDayOfMonth(int day, engine::Engine& run) {
  // Only the range is checked, so 31 passes whatever the month.
  if (day < 1 || day > 31) throw std::invalid_argument("a day of the month is 1 to 31, not " + std::to_string(day));
  statics(run).day = day;
}

void GameClock::useSystemDate(engine::Engine& run) { statics(run).day.reset(); }

}  // namespace game
