// The runner's side of the app's life on a phone: going to the background and coming back, the
// system's low-memory call, the back key.
#include <string>

#include "app/scenario.h"

namespace app {

void addLifecycleCommands(CommandTable& t) {
  // background: the app goes away (a phone's home button, a minimised window). No frame runs
  // until `foreground`; `seconds S` meanwhile is wall time going by.
  t["background"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (!a.empty()) throw ScenarioError("usage: background");
    if (s.engine().inBackground()) throw ScenarioError("background: the app is in the background already");
    s.engine().enterBackground();
    s.print("background");
  };
  t["foreground"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (!a.empty()) throw ScenarioError("usage: foreground");
    if (!s.engine().inBackground()) throw ScenarioError("foreground: the app is not in the background");
    s.engine().enterForeground();
    s.print("foreground after " + std::to_string(static_cast<long>(s.takeSecondsAway())) + " s away");
  };
  // back: the back key, pressed before the next frame (as a session record writes it).
  t["back"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (!a.empty()) throw ScenarioError("usage: back");
    s.engine().input().queueBack();
  };
  t["low-memory"] = [](ScenarioSession& s, const std::vector<std::string>& a) {
    if (!a.empty()) throw ScenarioError("usage: low-memory");
    s.engine().lowMemory();
  };
}

}  // namespace app
