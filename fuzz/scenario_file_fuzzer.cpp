// Scenario files through the whole runner, on a fresh run each. Commands that write files
// (screenshot) or play whole levels (autoplay, load-scene) are left out, and each input gets a
// budget of frames (and of real waiting) that its lines may ask for: a script may legitimately
// play for minutes ("seconds 10 0.0001" is 100,000 frames), and such a slow input is a finding
// of the script's length, not of the runner.
#include <cmath>
#include <sstream>

#include "app/scenario.h"
#include "engine/math/parse_number.h"
#include "fuzz/fuzz_input.h"

namespace {

// About 20 s of play at 60 frames a second, and 1 s of real waiting for downloads.
constexpr double kFrameBudget = 1200;
constexpr double kRealSecondsBudget = 1;
// What the lines without a frame count cost, in frames: a boot loads and wakes the boot scene;
// a record line hashes every content file.
constexpr double kBootCost = 120;
constexpr double kRecordCost = 60;

// The argument as a number, or `fallback` when it is absent; NaN when it is no number (the
// runner refuses the line and stops there).
double number(const std::vector<std::string>& args, std::size_t i, double fallback) {
  if (args.size() <= i) return fallback;
  return engine::parseDouble(args[i]).value_or(NAN);
}

bool withinBudget(const std::string& script) {
  std::istringstream in(script);
  std::string line;
  double frames = 0, realSeconds = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> args;
    try {
      args = app::splitScenarioLine(line);
    } catch (const std::exception&) {
      continue;  // the runner refuses it itself
    }
    if (args.empty()) continue;
    const std::string& c = args[0];
    double cost = 0;
    if (c == "screenshot" || c == "autoplay" || c == "load-scene") {
      return false;
    } else if (c == "frames") {
      cost = number(args, 1, 0);
    } else if (c == "seconds") {
      // The runner's shortest frame is 0.0001 s.
      cost = number(args, 1, 0) / std::max(number(args, 2, 1.0 / 60), 0.0001);
    } else if (c == "until-loaded") {
      cost = number(args, 1, 10) * 60;
    } else if (c == "until-downloaded") {
      double s = number(args, 1, 10);
      realSeconds += std::isfinite(s) ? std::max(s, 0.0) : 0;
      cost = s * 60;
    } else if (c == "tap" || c == "tap-object") {
      cost = 2;
    } else if (c == "touch" || c == "step") {
      cost = 1;
    } else if (c == "boot") {
      cost = kBootCost;
    } else if (c == "record") {
      cost = kRecordCost;
    }
    if (std::isfinite(cost) && cost > 0) frames += cost;
    if (frames > kFrameBudget || realSeconds > kRealSecondsBudget) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string script = fuzz::text(data, size);
  if (!withinBudget(script)) return -1;  // not added to the corpus
  const std::filesystem::path file = fuzz::scratchDir() / "fuzz.scn";
  fuzz::writeFile(file, data, size);
  app::ScenarioOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  std::ostringstream out;
  int rc = app::runScenario(file, options, out);
  if (rc != 0 && rc != 2) std::abort();
  return 0;
}
