#pragma once
// A mesh uploaded to a Renderer. Stale ids (of a removed mesh) are detected by generation.
#include <cstdint>

namespace engine {

struct MeshId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a mesh
  bool isValid() const { return generation != 0; }
  bool operator==(const MeshId&) const = default;
};

}  // namespace engine
