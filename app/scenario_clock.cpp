// The runner's calendar: the day of the month the game's clock reports.
#include <string>

#include "app/scenario.h"
#include "game/core/game_clock.h"

namespace app {

void addClockCommands(CommandTable& t) {
  // today D: from now on the game's clock says it is day D of the month (1 to 31).
  t["today"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (a.size() != 1) throw ScenarioError("usage: today D (1 to 31)");
    std::size_t used = 0;
    int day = 0;
    try {
      day = std::stoi(a[0], &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != a[0].size() || day < 1 || day > 31)
      throw ScenarioError("today: the day of the month is 1 to 31, not \"" + a[0] + "\"");
    game::GameClock::setDayOfMonth(day, s.engine());
    s.print("today " + std::to_string(day));
  };
}

}  // namespace app
