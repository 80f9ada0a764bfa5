// Physics material files (content/physics/NAME.json).
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/physics/physics_material_asset.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto m = engine::parsePhysicsMaterial(fuzz::text(data, size), "fuzz.json", "fuzz");
    // What is accepted is usable: finite, not negative, bounciness at most 1.
    for (float v : {m->staticFriction, m->dynamicFriction, m->bounciness})
      if (!std::isfinite(v) || v < 0) std::abort();
    if (m->bounciness > 1) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
