// Mesh files (content/meshes/NAME.json): a parsed mesh must also pass its own validation.
#include "engine/render/mesh_data.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::MeshData mesh = engine::parseMeshJson(fuzz::text(data, size), "fuzz.json");
    mesh.validate("fuzz.json");
  } catch (const engine::MeshFormatError&) {
  }
  return 0;
}
