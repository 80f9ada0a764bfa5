#include "app/headless_game.h"

#include <ostream>

#include "engine/prefs/user_data_dir.h"

namespace app {

int runHeadlessGame(const ScenarioOptions& given, double seconds, std::ostream& out) {
  ScenarioOptions options = given;
  // A host given on the command line (--host jni) stays; the desktop host otherwise.
  if (options.run.host != game::RunHost::Given) options.run.host = game::RunHost::Desktop;
  if (!options.run.prefsFile) options.run.prefsFile = engine::defaultPrefsFile();
  out << "knockabout: playing headless for " << seconds << " s with preferences in "
      << options.run.prefsFile->string() << '\n';
  // A bad option (an audio capture that cannot be written, a prefs file that cannot be made)
  // ends the run with one clear line instead of an uncaught exception.
  try {
    ScenarioSession session(options, out);
    session.boot();
    session.runSeconds(seconds, 1.0 / 60);
    writeFinalScreenshot(session);
    out << session.tally().summary() << '\n';
  } catch (const std::exception& e) {
    out << "[E] " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace app
