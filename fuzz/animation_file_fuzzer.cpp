// Animator controller files (content/animation/NAME.json): anything but a clean
// AnimatorControllerError is a finding.
#include "engine/animation/animator_controller.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::AnimatorController::parse(fuzz::text(data, size), "fuzz");
  } catch (const engine::AnimatorControllerError&) {
  }
  return 0;
}
