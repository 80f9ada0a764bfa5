// Scenario files through the whole runner, on a fresh run each. Commands that write files
// (screenshot) or play for long (autoplay, long frames and seconds) are left out, so that a
// slow input is a finding of the runner and not of the script.
#include <sstream>

#include "app/scenario.h"
#include "fuzz/fuzz_input.h"

namespace {

bool playable(const std::string& script) {
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> args;
    try {
      args = app::splitScenarioLine(line);
    } catch (const std::exception&) {
      continue;  // the runner refuses it itself
    }
    if (args.empty()) continue;
    const std::string& c = args[0];
    if (c == "screenshot" || c == "autoplay" || c == "load-scene") return false;
    if ((c == "frames" || c == "seconds") && args.size() > 1) {
      try {
        if (std::stod(args[1]) > (c == "frames" ? 600 : 10)) return false;
      } catch (const std::exception&) {
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string script = fuzz::text(data, size);
  if (!playable(script)) return -1;  // not added to the corpus
  const std::filesystem::path file = fuzz::scratchDir() / "fuzz.scn";
  fuzz::writeFile(file, data, size);
  app::ScenarioOptions options;
  options.run.contentRoot = KA_CONTENT_DIR;
  std::ostringstream out;
  int rc = app::runScenario(file, options, out);
  if (rc != 0 && rc != 2) std::abort();
  return 0;
}
