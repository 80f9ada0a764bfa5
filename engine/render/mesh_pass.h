#pragma once
// The lit 3-D pass: meshes uploaded once, instances grouped by mesh and material and drawn
// with one instanced call per group (per-instance world matrices in a stream buffer).
#include <cstdint>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_id.h"
#include "engine/render/render_list.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader.h"

namespace engine {

class TextureCache;

class MeshPass {
 public:
  MeshPass();
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  MeshId add(const MeshData& data, std::string_view name);
  void remove(MeshId id);
  bool contains(MeshId id) const;
  // Local bounds of a live mesh; false for a stale id.
  bool bounds(MeshId id, Vec3& min, Vec3& max) const;

  void draw(const RenderList& list, const Mat4& viewProj, TextureCache& textures, RenderStats& stats);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint32_t generation = 0;
    bool live = false;
    Vec3 min, max;
  };
  const GpuMesh* find(MeshId id) const;

  ShaderProgram program_;
  GLint uViewProj_, uColor_, uTex_, uLit_, uToLight_, uLightColor_, uSky_, uGround_;
  std::vector<GpuMesh> meshes_;
  std::vector<std::uint32_t> free_;
  GLuint instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;  // in instances
  std::vector<std::uint32_t> order_;
  std::vector<float> instanceData_;
};

}  // namespace engine
