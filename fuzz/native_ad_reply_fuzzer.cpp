// The host's native ad reply ("key,value;key,value") as the ad view parses it: anything but a
// clean std::invalid_argument, or a parse that gives an empty key, is a finding.
#include <cstdlib>
#include <stdexcept>

#include "fuzz/fuzz_input.h"
#include "game/platform/native_selfad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    for (const auto& [key, value] : game::Native_Selfad::parseReply(fuzz::text(data, size))) {
      (void)value;
      if (key.empty()) std::abort();
    }
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
