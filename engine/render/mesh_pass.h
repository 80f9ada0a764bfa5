#pragma once
// The lit 3-D pass: meshes uploaded once, instances grouped by mesh and material and drawn
// with one instanced call per group (per-instance world matrices in a stream buffer). The same
// instances also go into depth-only passes (the sun's shadow map, the camera's depth texture),
// grouped by mesh alone since depth needs no material.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/mesh_data.h"
#include "engine/render/lit_programs.h"
#include "engine/render/mesh_id.h"
#include "engine/render/render_list.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader.h"
#include "engine/render/viewport.h"

namespace engine {

class TextureCache;

// What the lit pass reads from the passes before it. A texture of 0 is not there.
struct LitPassInputs {
  Mat4 lightViewProj;        // world to the shadow map's clip space
  GLuint shadowMap = 0;      // depth compare texture
  float shadowTexel = 0;     // world size of one shadow map texel
  Vec4 shadowRect;           // the map's part (u0, v0, u1, v1) that a lookup reads; lit elsewhere
  GLuint depthTexture = 0;   // the camera's depth, the viewport's size
  PixelRect viewport;        // where the frame is drawn, in window pixels
};

class MeshPass {
 public:
  enum class DepthSet { ShadowCasters, CameraDepth };

  MeshPass();
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  MeshId add(const MeshData& data, std::string_view name);
  void remove(MeshId id);
  bool contains(MeshId id) const;
  // Local bounds of a live mesh; false for a stale id.
  bool bounds(MeshId id, Vec3& min, Vec3& max) const;

  // Sorts the frame's instances and uploads their matrices, once per frame before any draw.
  void prepare(const RenderList& list);
  // Depth only, into whatever framebuffer is bound; adds its calls and triangles.
  void drawDepth(DepthSet set, const Mat4& viewProj, int& drawCalls, int& triangles);
  void draw(const RenderList& list, const Mat4& viewProj, const LitPassInputs& inputs, TextureCache& textures,
            RenderStats& stats);
  // Benchmarks: draw leaves out the meshes whose names this says yes to (none when empty).
  void setLeftOut(std::function<bool(std::string_view)> leftOut) { leftOut_ = std::move(leftOut); }
  bool hasCasters() const { return casterCount_ > 0; }

 private:
  struct GpuMesh;

 public:
  // The meshes as data, for a pass on a new GL context: their ids stay valid.
  struct MeshTable {
    std::vector<GpuMesh> meshes;
    std::vector<std::uint32_t> free;
  };
  // Hands over every mesh with the data it was made from; this pass forgets them, and their GL
  // names, which went with the context they were made in.
  MeshTable releaseMeshes();
  // Takes over the meshes of a pass that was on a lost context and uploads them anew.
  void restoreMeshes(MeshTable table);
  // Whether any instance of the frame reads the camera's depth (a material with a contactFade).
  bool readsDepth() const { return depthCount_ < litCount_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint32_t generation = 0;
    bool live = false;
    Vec3 min, max;
    std::string name;
    // What the buffers were filled with, kept to fill them again on a new context.
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
  };
  void upload(GpuMesh& m);
  const GpuMesh* find(MeshId id) const;
  void bindInstances(std::size_t first) const;
  void orderNearFirst(const RenderList& list);

  LitPrograms programs_;
  std::uint64_t frame_ = 0;
  ShaderProgram depth_;
  GLint uDepthViewProj_;
  std::vector<GpuMesh> meshes_;
  std::vector<std::uint32_t> free_;
  GLuint instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;  // in instances
  // The frame's instances in drawing order: the lit pass, then the casters, then the camera's
  // depth set, one after the other in the instance buffer.
  std::vector<std::uint32_t> order_;
  std::size_t litCount_ = 0, casterCount_ = 0, depthCount_ = 0;
  std::vector<float> instanceData_;
  struct Group {
    std::size_t first, end;
    float distance;  // squared, to the camera
  };
  std::vector<Group> groups_;
  std::vector<std::uint32_t> litOrder_;
  const RenderList* prepared_ = nullptr;
  std::function<bool(std::string_view)> leftOut_;
};

}  // namespace engine
