#include "engine/render/mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/portable_math.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

// Uses the same attribute locations as the lit shader, so each mesh's one vertex array serves both
// programs.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(aWorld0, aWorld1, aWorld2, aWorld3) * vec4(aPos, 1.0); }
)";

// No colour is written; the depth value comes from rasterization itself.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Position 3, normal 3, uv 2. The offsets in add must follow if this layout changes.
constexpr int kVertexFloats = 8;
// One 4 by 4 world matrix per instance.
constexpr int kInstanceFloats = 16;

}  // namespace

MeshPass::MeshPass() : depth_("depth", kDepthVertex, kDepthFragment) {
  uDepthViewProj_ = depth_.uniform("uViewProj");
  glGenBuffers(1, &instanceVbo_);
}

MeshPass::~MeshPass() {
  // Slots that are not live had their GL objects deleted by remove.
  for (GpuMesh& m : meshes_)
    if (m.live) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  glDeleteBuffers(1, &instanceVbo_);
}

MeshId MeshPass::add(const MeshData& data, std::string_view name) {
  data.validate(name);
  std::vector<float> verts;
  verts.reserve(data.positions.size() * kVertexFloats);
  for (std::size_t i = 0; i < data.positions.size(); ++i) {
    Vec3 p = data.positions[i], n = data.normals[i];
    Vec2 uv = data.uvs.empty() ? Vec2{0, 0} : data.uvs[i];
    verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(meshes_.size());
    meshes_.emplace_back();
  }
  GpuMesh& m = meshes_[index];
  m.generation = m.generation + 1 == 0 ? 1 : m.generation + 1;
  m.live = true;
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  data.bounds(m.min, m.max);
  m.name = name;
  m.vertices = std::move(verts);
  m.indices = data.indices;
  upload(m);
  return {index, m.generation};
}

void MeshPass::upload(GpuMesh& m) {
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(float)), m.vertices.data(),
               GL_STATIC_DRAW);
  GLsizei stride = kVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(3 + c);
    glVertexAttribDivisor(3 + c, 1);
  }
  glBindVertexArray(0);
}

MeshPass::MeshTable MeshPass::releaseMeshes() {
  MeshTable table{std::move(meshes_), std::move(free_)};
  meshes_.clear();
  free_.clear();
  for (GpuMesh& m : table.meshes) m.vao = m.vbo = m.ibo = 0;
  return table;
}

void MeshPass::restoreMeshes(MeshTable table) {
  for (GpuMesh& m : meshes_)
    if (m.live) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  meshes_ = std::move(table.meshes);
  free_ = std::move(table.free);
  for (GpuMesh& m : meshes_)
    if (m.live) upload(m);
}

// Returns null for an invalid, removed or outdated id. Do not hold the result across add, which
// may append to meshes_.
const MeshPass::GpuMesh* MeshPass::find(MeshId id) const {
  if (!id.isValid() || id.index >= meshes_.size()) return nullptr;
  const GpuMesh& m = meshes_[id.index];
  return m.live && m.generation == id.generation ? &m : nullptr;
}

bool MeshPass::contains(MeshId id) const { return find(id) != nullptr; }

// On an unknown id min and max are left as they were.
bool MeshPass::bounds(MeshId id, Vec3& min, Vec3& max) const {
  const GpuMesh* m = find(id);
  if (!m) return false;
  min = m->min;
  max = m->max;
  return true;
}

void MeshPass::remove(MeshId id) {
  if (!find(id)) return;
  GpuMesh& m = meshes_[id.index];
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m.vao = m.vbo = m.ibo = 0;
  m.live = false;
  m.vertices = {};
  m.indices = {};
  m.name = {};
  free_.push_back(id.index);
}

void MeshPass::prepare(const RenderList& list) {
  prepared_ = &list;
  const auto& inst = list.meshes();
  order_.clear();
  for (std::uint32_t i = 0; i < inst.size(); ++i)
    if (inst[i].material && find(inst[i].mesh)) order_.push_back(i);
  litCount_ = order_.size();
  auto byMeshAndMaterial = [&](std::uint32_t a, std::uint32_t b) {
    const MeshInstance& x = inst[a];
    const MeshInstance& y = inst[b];
    if (x.mesh.index != y.mesh.index) return x.mesh.index < y.mesh.index;
    if (x.material != y.material) return std::less<const Material*>()(x.material, y.material);
    return a < b;
  };
  std::sort(order_.begin(), order_.end(), byMeshAndMaterial);
  // Depth sets need the mesh only: the mesh order has equal meshes side by side.
  for (std::size_t k = 0; k < litCount_; ++k)
    if (inst[order_[k]].castsShadow) order_.push_back(order_[k]);
  casterCount_ = order_.size() - litCount_;
  for (std::size_t k = 0; k < litCount_; ++k)
    if (inst[order_[k]].material->contactFade <= 0) order_.push_back(order_[k]);
  depthCount_ = order_.size() - litCount_ - casterCount_;
  orderNearFirst(list);
  if (order_.empty()) return;

  instanceData_.resize(order_.size() * kInstanceFloats);
  for (std::size_t k = 0; k < order_.size(); ++k)
    std::copy_n(inst[order_[k]].world.data(), kInstanceFloats, instanceData_.begin() + k * kInstanceFloats);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  GLsizeiptr bytes = static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float));
  if (order_.size() > instanceCapacity_) instanceCapacity_ = std::max(order_.size(), instanceCapacity_ * 2);
  // Fresh storage each frame (orphaning), so the driver need not wait on last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * kInstanceFloats * sizeof(float)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData_.data());
}

void MeshPass::orderNearFirst(const RenderList& list) {
  // The lit pass draws its groups (one mesh, one material) nearest first, so that the depth
  // test turns away hidden pixels before they are shaded; a backdrop around the camera (a sky
  // dome) goes last. A group is as near as its nearest instance's bounds' centre.
  const auto& inst = list.meshes();
  Vec3 eye = list.camera.position;
  groups_.clear();
  for (std::size_t k = 0; k < litCount_;) {
    std::size_t end = k + 1;
    while (end < litCount_ && inst[order_[end]].mesh == inst[order_[k]].mesh &&
           inst[order_[end]].material == inst[order_[k]].material)
      ++end;
    const GpuMesh& m = *find(inst[order_[k]].mesh);
    float nearest = std::numeric_limits<float>::max();
    bool around = false;
    for (std::size_t i = k; i < end; ++i) {
      const Mat4& world = inst[order_[i]].world;
      Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
      for (int c = 0; c < 8; ++c) {
        Vec3 p = world.transformPoint({c & 1 ? m.max.x : m.min.x, c & 2 ? m.max.y : m.min.y, c & 4 ? m.max.z : m.min.z});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      around = around || (eye.x > lo.x && eye.x < hi.x && eye.y > lo.y && eye.y < hi.y && eye.z > lo.z && eye.z < hi.z);
      Vec3 d = (lo + hi) * 0.5f - eye;
      nearest = std::min(nearest, d.x * d.x + d.y * d.y + d.z * d.z);
    }
    groups_.push_back({k, end, around ? std::numeric_limits<float>::infinity() : nearest});
    k = end;
  }
  std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) { return a.distance < b.distance; });
  litOrder_.clear();
  for (const Group& g : groups_) litOrder_.insert(litOrder_.end(), order_.begin() + g.first, order_.begin() + g.end);
  std::copy(litOrder_.begin(), litOrder_.end(), order_.begin());
}

// Points the matrix columns at instance first by byte offset. With first = 5 the matrix starts at
// 5 * 64 = 320 and the columns at 320, 336, 352 and 368. The pointers go into the bound vertex
// array, so the caller must bind the mesh's own beforehand.
void MeshPass::bindInstances(std::size_t first) const {
  GLsizei stride = kInstanceFloats * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>((first * kInstanceFloats + c * 4) * sizeof(float)));
}

// Draws one depth section with the framebuffer and GL state the caller has set. It does nothing
// unless prepare has run since the last draw. Materials are ignored, so instances that need
// separate lit calls can share one here; equal meshes are adjacent because each section keeps the
// lit order. Counts are added to the caller's totals.
void MeshPass::drawDepth(DepthSet set, const Mat4& viewProj, int& drawCalls, int& triangles) {
  if (!prepared_) return;
  const auto& inst = prepared_->meshes();
  std::size_t k = set == DepthSet::ShadowCasters ? litCount_ : litCount_ + casterCount_;
  std::size_t end = k + (set == DepthSet::ShadowCasters ? casterCount_ : depthCount_);
  glUseProgram(depth_.id());
  glUniformMatrix4fv(uDepthViewProj_, 1, GL_FALSE, viewProj.data());
  while (k < end) {
    MeshId mesh = inst[order_[k]].mesh;
    std::size_t groupEnd = k + 1;
    while (groupEnd < end && inst[order_[groupEnd]].mesh == mesh) ++groupEnd;
    const GpuMesh& m = *find(mesh);
    glBindVertexArray(m.vao);
    bindInstances(k);
    GLsizei count = static_cast<GLsizei>(groupEnd - k);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
    drawCalls += 1;
    triangles += m.indexCount / 3 * count;
    k = groupEnd;
  }
  glBindVertexArray(0);
}

void MeshPass::draw(const RenderList& list, const Mat4& viewProj, const LitPassInputs& in, TextureCache& textures,
                    RenderStats& stats) {
  if (prepared_ != &list) prepare(list);
  prepared_ = nullptr;  // the next frame prepares afresh
  if (litCount_ == 0) return;
  const auto& inst = list.meshes();

  ++frame_;
  Vec3 toLight = (-list.light.direction).normalized();
  float pointPos[4 * RenderList::kMaxPointLights] = {};
  float pointColor[3 * RenderList::kMaxPointLights] = {};
  for (int i = 0; i < list.pointLightCount; ++i) {
    const PointLight& l = list.pointLights[i];
    float* p = pointPos + 4 * i;
    p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z, p[3] = std::max(l.range, 1e-3f);
    float* c = pointColor + 3 * i;
    c[0] = l.color.r, c[1] = l.color.g, c[2] = l.color.b;
  }
  float pixelsPerMetre = static_cast<float>(in.viewport.height) / (2 * portableTan(list.camera.fovY * kDegToRad * 0.5f));
  // What every program of the frame shares, set once per program and frame.
  auto shareFrame = [&](const LitProgram& lp) {
    glUniformMatrix4fv(lp.uViewProj, 1, GL_FALSE, viewProj.data());
    glUniform3f(lp.uToLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(lp.uLightColor, list.light.color.r, list.light.color.g, list.light.color.b);
    glUniform3f(lp.uSky, list.ambient.sky.r, list.ambient.sky.g, list.ambient.sky.b);
    glUniform3f(lp.uGround, list.ambient.ground.r, list.ambient.ground.g, list.ambient.ground.b);
    glUniform1i(lp.uPointCount, list.pointLightCount);
    glUniform4fv(lp.uPointPos, RenderList::kMaxPointLights, pointPos);
    glUniform3fv(lp.uPointColor, RenderList::kMaxPointLights, pointColor);
    // Units: 0 the material's texture, 1 the shadow map, 2 the camera's depth.
    glUniform1i(lp.uTex, 0);
    glUniform1i(lp.uShadowMap, 1);
    glUniform1i(lp.uDepthTex, 2);
    if (in.shadowMap) {
      glUniformMatrix4fv(lp.uLightViewProj, 1, GL_FALSE, in.lightViewProj.data());
      glUniform1f(lp.uShadowStrength, list.shadows.strength);
      glUniform1f(lp.uShadowOffset, in.shadowTexel * 1.5f);
      glUniform1f(lp.uShadowTexel, 1.0f / static_cast<float>(std::max(list.shadows.mapSize, 1)));
      glUniform4f(lp.uShadowRect, in.shadowRect.x, in.shadowRect.y, in.shadowRect.z, in.shadowRect.w);
    }
    glUniform4f(lp.uViewport, static_cast<float>(in.viewport.x), static_cast<float>(in.viewport.y),
                static_cast<float>(std::max(in.viewport.width, 1)), static_cast<float>(std::max(in.viewport.height, 1)));
    glUniform3f(lp.uDepthParams, list.camera.nearZ, list.camera.farZ, pixelsPerMetre);
  };
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, in.shadowMap);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, in.depthTexture);
  glActiveTexture(GL_TEXTURE0);

  const LitProgram* bound = nullptr;
  std::size_t k = 0;
  while (k < litCount_) {
    const MeshInstance& first = inst[order_[k]];
    std::size_t end = k + 1;
    while (end < litCount_ && inst[order_[end]].mesh == first.mesh && inst[order_[end]].material == first.material)
      ++end;
    const GpuMesh& m = *find(first.mesh);
    const Material& mat = *first.material;
    if (leftOut_ && leftOut_(m.name)) {
      k = end;
      continue;
    }
    GLuint texture = textures.get(mat.texture);
    LitFeatures features{.lit = mat.lit,
                         .textured = texture != textures.white(),
                         .shadow = in.shadowMap != 0,
                         .points = list.pointLightCount > 0,
                         .contact = in.depthTexture != 0 && mat.contactFade > 0,
                         .pattern = mat.pattern};
    LitProgram& lp = programs_.get(features);
    if (&lp != bound) {
      glUseProgram(lp.program.id());
      bound = &lp;
      if (lp.frame != frame_) {
        lp.frame = frame_;
        shareFrame(lp);
      }
    }
    glBindVertexArray(m.vao);
    bindInstances(k);
    glUniform4f(lp.uColor, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform4f(lp.uPatternColor, mat.patternColor.r, mat.patternColor.g, mat.patternColor.b, mat.patternColor.a);
    glUniform1f(lp.uPatternScale, std::max(mat.patternScale, 1e-3f));
    glUniform1f(lp.uContactFade, std::max(mat.contactFade, 0.0f));
    glBindTexture(GL_TEXTURE_2D, texture);
    GLsizei count = static_cast<GLsizei>(end - k);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
    stats.drawCalls += 1;
    stats.triangles += m.indexCount / 3 * count;
    k = end;
  }
  glBindVertexArray(0);
}

}  // namespace engine
