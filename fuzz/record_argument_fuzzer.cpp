// The recorder's argument quoting against the scenario line splitter: any bytes a host or a player
// sends, quoted, must read back as exactly the same one argument, on one line; and any line at
// all must split or be refused with a ScenarioError, never crash. Anything else is a finding.
#include <cstdlib>

#include "app/scenario.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = fuzz::text(data, size);
  std::string argument = app::scenarioArgument(text);
  if (argument.find_first_of("\n\r") != std::string::npos) std::abort();
  std::vector<std::string> back = app::splitScenarioLine("post M " + argument);
  if (back.size() != 3 || back[0] != "post" || back[1] != "M" || back[2] != text) std::abort();
  // The raw bytes as a line of a file someone wrote.
  try {
    app::splitScenarioLine(text);
  } catch (const app::ScenarioError&) {
  }
  return 0;
}
