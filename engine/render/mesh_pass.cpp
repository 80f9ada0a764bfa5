#include "engine/render/mesh_pass.h"

#include <algorithm>

#include "engine/render/texture_cache.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
void main() {
  mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
  // Inverse-transpose of a rotation-and-scale matrix: divide by the squared axis scales.
  vec3 s2 = vec3(dot(aWorld0.xyz, aWorld0.xyz), dot(aWorld1.xyz, aWorld1.xyz), dot(aWorld2.xyz, aWorld2.xyz));
  vNormal = mat3(world) * (aNormal / max(s2, vec3(1e-12)));
  vUv = aUv;
  gl_Position = uViewProj * world * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform bool uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  // Textures are stored top row first; uv (0,0) is the image's bottom-left.
  vec4 base = uColor * texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  vec3 c = base.rgb;
  if (uLit) {
    vec3 n = normalize(vNormal);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    c *= ambient + uLightColor * max(dot(n, uToLight), 0.0);
  }
  fragColor = vec4(c, base.a);
}
)";

constexpr int kVertexFloats = 8;
constexpr int kInstanceFloats = 16;

}  // namespace

MeshPass::MeshPass() : program_("mesh", kVertex, kFragment) {
  GLuint p = program_.id();
  uViewProj_ = glGetUniformLocation(p, "uViewProj");
  uColor_ = glGetUniformLocation(p, "uColor");
  uTex_ = glGetUniformLocation(p, "uTex");
  uLit_ = glGetUniformLocation(p, "uLit");
  uToLight_ = glGetUniformLocation(p, "uToLight");
  uLightColor_ = glGetUniformLocation(p, "uLightColor");
  uSky_ = glGetUniformLocation(p, "uSky");
  uGround_ = glGetUniformLocation(p, "uGround");
  glGenBuffers(1, &instanceVbo_);
}

MeshPass::~MeshPass() {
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

  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  GLsizei stride = kVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(3 + c);
    glVertexAttribDivisor(3 + c, 1);
  }
  glBindVertexArray(0);
  return {index, m.generation};
}

const MeshPass::GpuMesh* MeshPass::find(MeshId id) const {
  if (!id.isValid() || id.index >= meshes_.size()) return nullptr;
  const GpuMesh& m = meshes_[id.index];
  return m.live && m.generation == id.generation ? &m : nullptr;
}

bool MeshPass::contains(MeshId id) const { return find(id) != nullptr; }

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
  free_.push_back(id.index);
}

void MeshPass::draw(const RenderList& list, const Mat4& viewProj, TextureCache& textures, RenderStats& stats) {
  const auto& inst = list.meshes();
  order_.clear();
  for (std::uint32_t i = 0; i < inst.size(); ++i)
    if (inst[i].material && find(inst[i].mesh)) order_.push_back(i);
  if (order_.empty()) return;
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const MeshInstance& x = inst[a];
    const MeshInstance& y = inst[b];
    if (x.mesh.index != y.mesh.index) return x.mesh.index < y.mesh.index;
    if (x.material != y.material) return std::less<const Material*>()(x.material, y.material);
    return a < b;
  });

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

  glUseProgram(program_.id());
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.data());
  Vec3 toLight = (-list.light.direction).normalized();
  glUniform3f(uToLight_, toLight.x, toLight.y, toLight.z);
  glUniform3f(uLightColor_, list.light.color.r, list.light.color.g, list.light.color.b);
  glUniform3f(uSky_, list.ambient.sky.r, list.ambient.sky.g, list.ambient.sky.b);
  glUniform3f(uGround_, list.ambient.ground.r, list.ambient.ground.g, list.ambient.ground.b);
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);

  GLsizei stride = kInstanceFloats * sizeof(float);
  std::size_t k = 0;
  while (k < order_.size()) {
    const MeshInstance& first = inst[order_[k]];
    std::size_t end = k + 1;
    while (end < order_.size() && inst[order_[end]].mesh == first.mesh && inst[order_[end]].material == first.material)
      ++end;
    const GpuMesh& m = *find(first.mesh);
    const Material& mat = *first.material;
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>((k * kInstanceFloats + c * 4) * sizeof(float)));
    glUniform4f(uColor_, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1i(uLit_, mat.lit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, textures.get(mat.texture));
    GLsizei count = static_cast<GLsizei>(end - k);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
    stats.drawCalls += 1;
    stats.triangles += m.indexCount / 3 * count;
    k = end;
  }
  glBindVertexArray(0);
}

}  // namespace engine
