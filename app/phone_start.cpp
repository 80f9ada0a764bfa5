#include "app/phone_start.h"

#include <stdexcept>

namespace app {

WindowGameOptions phoneWindowOptions(const PhoneStart& start) {
  if (!start.makeHost) throw std::invalid_argument("a phone's game needs its host activity");
  WindowGameOptions w;
  w.run.contentRoot = start.content;
  w.run.prefsFile = start.filesFolder / "prefs.json";
  w.run.host = game::RunHost::Given;
  w.run.makeHost = start.makeHost;
  w.recordsFolder = start.filesFolder / "records";
  w.quitAfterSeconds = start.quitAfterSeconds;
  w.printLevel = engine::LogLevel::Warning;
  return w;
}

int playOnPhone(const PhoneStart& start) { return runWindowGame(phoneWindowOptions(start)); }

}  // namespace app
