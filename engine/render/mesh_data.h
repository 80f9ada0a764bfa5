#pragma once
// Triangle meshes on the CPU side: what the generators and the mesh file loader produce and
// what the renderer uploads. Front faces wind clockwise seen from outside (left-handed, as
// the engine's coordinates are), so cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec3.h"

namespace engine {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position, unit length
  std::vector<Vec2> uvs;      // one per position or empty; (0,0) is the image's bottom-left
  std::vector<std::uint32_t> indices;  // three per triangle

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Axis-aligned bounds of the positions (zero when empty).
  void bounds(Vec3& min, Vec3& max) const;
  // Throws std::invalid_argument when counts or indices do not fit together.
  void validate(std::string_view name) const;
};

// Generated shapes, centred on the origin, y up.
MeshData makeBox(Vec3 size = Vec3::one());
MeshData makeSphere(float radius = 0.5f, int segments = 16, int rings = 12);
// height is the full height from end to end (at least 2 * radius), along y.
MeshData makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 12);
MeshData makeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// A flat quad in the xz plane facing up (+y).
MeshData makePlane(float width = 1.0f, float depth = 1.0f);
// A flat quad in the xy plane facing -z, towards a camera that looks along +z.
MeshData makeQuad(float width = 1.0f, float height = 1.0f);

class MeshFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Authored props as JSON (comments allowed):
//   { "positions": [x, y, z, ...], "normals": [x, y, z, ...], "uvs": [u, v, ...] (optional),
//     "indices": [a, b, c, ...] }
// Throws MeshFormatError naming the source and the field at fault.
MeshData parseMeshJson(std::string_view text, std::string_view sourceName);
MeshData loadMeshJson(const std::filesystem::path& file);

}  // namespace engine
