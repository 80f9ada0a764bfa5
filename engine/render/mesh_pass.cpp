#include "engine/render/mesh_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/math/portable_math.h"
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
out vec3 vWorld;
void main() {
  mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
  // Inverse-transpose of a rotation-and-scale matrix: divide by the squared axis scales.
  vec3 s2 = vec3(dot(aWorld0.xyz, aWorld0.xyz), dot(aWorld1.xyz, aWorld1.xyz), dot(aWorld2.xyz, aWorld2.xyz));
  vNormal = mat3(world) * (aNormal / max(s2, vec3(1e-12)));
  vUv = aUv;
  vec4 w = world * vec4(aPos, 1.0);
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform bool uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // position, range
uniform vec3 uPointColor[4];
uniform bool uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowStrength;
uniform float uShadowOffset;  // world units along the normal, against acne
uniform float uShadowTexel;   // one texel of the map in its uv units
uniform int uPattern;         // 0 none, 1 grid, 2 checker
uniform vec4 uPatternColor;
uniform float uPatternScale;
uniform float uContactFade;   // metres; 0: off (or no depth texture)
uniform sampler2D uDepthTex;
uniform vec4 uViewport;       // window pixels: x, y, width, height
uniform vec3 uDepthParams;    // near, far, pixels per metre at 1 m
out vec4 fragColor;

float linearDepth(float d) {
  float n = uDepthParams.x, f = uDepthParams.y;
  return 2.0 * n * f / (f + n - (d * 2.0 - 1.0) * (f - n));
}

// 1 where another surface lies within uContactFade of this one: screen neighbours whose depth
// is close to ours are close in the world too.
float contact() {
  vec2 uv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
  float own = linearDepth(gl_FragCoord.z);
  float radius = clamp(uContactFade * uDepthParams.z / own, 1.0, 40.0);
  float near = 0.0;
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 0.7853982 + 0.3926991;
    for (int ring = 1; ring <= 2; ++ring) {
      float r = float(ring) * 0.5;
      vec2 o = vec2(cos(a), sin(a)) * radius * r / uViewport.zw;
      float d = texture(uDepthTex, uv + o).r;
      if (d >= 1.0) continue;
      float gap = abs(linearDepth(d) - own) + uContactFade * r * 0.5;
      near = max(near, 1.0 - gap / uContactFade);
    }
  }
  return clamp(near, 0.0, 1.0);
}

float pattern() {
  vec2 p = vWorld.xz / uPatternScale;
  vec2 fw = max(fwidth(p), vec2(1e-4));
  if (uPattern == 1) {
    vec2 toLine = abs(fract(p + 0.5) - 0.5);
    vec2 on = 1.0 - smoothstep(vec2(0.03) - fw, vec2(0.03) + fw, toLine);
    return max(on.x, on.y);
  }
  vec2 edge = smoothstep(-fw, fw, fract(p) - 0.5) * 2.0 - 1.0;
  return 0.5 - 0.5 * edge.x * edge.y;
}

float sunShadow(vec3 n) {
  vec4 s = uLightViewProj * vec4(vWorld + n * uShadowOffset, 1.0);
  vec3 q = s.xyz / s.w * 0.5 + 0.5;
  if (q.x < 0.0 || q.x > 1.0 || q.y < 0.0 || q.y > 1.0 || q.z > 1.0) return 1.0;
  // Four filtered taps (each compares 2 x 2 texels): a soft edge some three texels wide.
  vec2 o = vec2(0.75 * uShadowTexel);
  float lit = texture(uShadowMap, vec3(q.xy + vec2(-o.x, -o.y), q.z)) + texture(uShadowMap, vec3(q.xy + vec2(o.x, -o.y), q.z)) +
              texture(uShadowMap, vec3(q.xy + vec2(-o.x, o.y), q.z)) + texture(uShadowMap, vec3(q.xy + o, q.z));
  return lit * 0.25;
}

void main() {
  // Textures are stored top row first; uv (0,0) is the image's bottom-left.
  vec4 tex = texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  float fade = uContactFade > 0.0 ? contact() : 0.0;
  vec4 base = uColor * mix(tex, vec4(1.0), fade);
  vec3 c = base.rgb;
  if (uPattern != 0) c = mix(c, uPatternColor.rgb, uPatternColor.a * pattern() * (1.0 - fade));
  if (uLit) {
    vec3 n = normalize(vNormal);
    vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5);
    float sun = max(dot(n, uToLight), 0.0);
    if (uShadowOn && sun > 0.0) sun *= 1.0 - uShadowStrength * (1.0 - sunShadow(n));
    light += uLightColor * sun;
    for (int i = 0; i < 4; ++i) {
      if (i >= uPointCount) break;
      vec3 toLight = uPointPos[i].xyz - vWorld;
      float d = length(toLight);
      float fall = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
      light += uPointColor[i] * (fall * fall) * max(dot(n, toLight / max(d, 1e-4)), 0.0);
    }
    c *= light;
  }
  fragColor = vec4(c, base.a);
}
)";

const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(aWorld0, aWorld1, aWorld2, aWorld3) * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

constexpr int kVertexFloats = 8;
constexpr int kInstanceFloats = 16;

}  // namespace

MeshPass::MeshPass() : program_("mesh", kVertex, kFragment), depth_("depth", kDepthVertex, kDepthFragment) {
  GLuint p = program_.id();
  uViewProj_ = glGetUniformLocation(p, "uViewProj");
  uColor_ = glGetUniformLocation(p, "uColor");
  uTex_ = glGetUniformLocation(p, "uTex");
  uLit_ = glGetUniformLocation(p, "uLit");
  uToLight_ = glGetUniformLocation(p, "uToLight");
  uLightColor_ = glGetUniformLocation(p, "uLightColor");
  uSky_ = glGetUniformLocation(p, "uSky");
  uGround_ = glGetUniformLocation(p, "uGround");
  uPointCount_ = program_.uniform("uPointCount");
  uPointPos_ = program_.uniform("uPointPos");
  uPointColor_ = program_.uniform("uPointColor");
  uShadowOn_ = program_.uniform("uShadowOn");
  uShadowMap_ = program_.uniform("uShadowMap");
  uLightViewProj_ = program_.uniform("uLightViewProj");
  uShadowStrength_ = program_.uniform("uShadowStrength");
  uShadowOffset_ = program_.uniform("uShadowOffset");
  uShadowTexel_ = program_.uniform("uShadowTexel");
  uPattern_ = program_.uniform("uPattern");
  uPatternColor_ = program_.uniform("uPatternColor");
  uPatternScale_ = program_.uniform("uPatternScale");
  uContactFade_ = program_.uniform("uContactFade");
  uDepthTex_ = program_.uniform("uDepthTex");
  uViewport_ = program_.uniform("uViewport");
  uDepthParams_ = program_.uniform("uDepthParams");
  uDepthViewProj_ = depth_.uniform("uViewProj");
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
  m.vertices = {};
  m.indices = {};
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
  // Depth sets need the mesh only: the lit order already has equal meshes side by side.
  for (std::size_t k = 0; k < litCount_; ++k)
    if (inst[order_[k]].castsShadow) order_.push_back(order_[k]);
  casterCount_ = order_.size() - litCount_;
  for (std::size_t k = 0; k < litCount_; ++k)
    if (inst[order_[k]].material->contactFade <= 0) order_.push_back(order_[k]);
  depthCount_ = order_.size() - litCount_ - casterCount_;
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

void MeshPass::bindInstances(std::size_t first) const {
  GLsizei stride = kInstanceFloats * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>((first * kInstanceFloats + c * 4) * sizeof(float)));
}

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

  glUseProgram(program_.id());
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.data());
  Vec3 toLight = (-list.light.direction).normalized();
  glUniform3f(uToLight_, toLight.x, toLight.y, toLight.z);
  glUniform3f(uLightColor_, list.light.color.r, list.light.color.g, list.light.color.b);
  glUniform3f(uSky_, list.ambient.sky.r, list.ambient.sky.g, list.ambient.sky.b);
  glUniform3f(uGround_, list.ambient.ground.r, list.ambient.ground.g, list.ambient.ground.b);
  float pointPos[4 * RenderList::kMaxPointLights] = {};
  float pointColor[3 * RenderList::kMaxPointLights] = {};
  for (int i = 0; i < list.pointLightCount; ++i) {
    const PointLight& l = list.pointLights[i];
    float* p = pointPos + 4 * i;
    p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z, p[3] = std::max(l.range, 1e-3f);
    float* c = pointColor + 3 * i;
    c[0] = l.color.r, c[1] = l.color.g, c[2] = l.color.b;
  }
  glUniform1i(uPointCount_, list.pointLightCount);
  glUniform4fv(uPointPos_, RenderList::kMaxPointLights, pointPos);
  glUniform3fv(uPointColor_, RenderList::kMaxPointLights, pointColor);

  // Units: 0 the material's texture, 1 the shadow map, 2 the camera's depth.
  glUniform1i(uTex_, 0);
  glUniform1i(uShadowMap_, 1);
  glUniform1i(uDepthTex_, 2);
  glUniform1i(uShadowOn_, in.shadowMap ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, in.shadowMap);
  if (in.shadowMap) {
    glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, in.lightViewProj.data());
    glUniform1f(uShadowStrength_, list.shadows.strength);
    glUniform1f(uShadowOffset_, in.shadowTexel * 1.5f);
    glUniform1f(uShadowTexel_, 1.0f / static_cast<float>(std::max(list.shadows.mapSize, 1)));
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, in.depthTexture);
  glUniform4f(uViewport_, static_cast<float>(in.viewport.x), static_cast<float>(in.viewport.y),
              static_cast<float>(std::max(in.viewport.width, 1)), static_cast<float>(std::max(in.viewport.height, 1)));
  float pixelsPerMetre = static_cast<float>(in.viewport.height) / (2 * portableTan(list.camera.fovY * kDegToRad * 0.5f));
  glUniform3f(uDepthParams_, list.camera.nearZ, list.camera.farZ, pixelsPerMetre);
  glActiveTexture(GL_TEXTURE0);

  std::size_t k = 0;
  while (k < litCount_) {
    const MeshInstance& first = inst[order_[k]];
    std::size_t end = k + 1;
    while (end < litCount_ && inst[order_[end]].mesh == first.mesh && inst[order_[end]].material == first.material)
      ++end;
    const GpuMesh& m = *find(first.mesh);
    const Material& mat = *first.material;
    glBindVertexArray(m.vao);
    bindInstances(k);
    glUniform4f(uColor_, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform1i(uLit_, mat.lit ? 1 : 0);
    glUniform1i(uPattern_, static_cast<int>(mat.pattern));
    glUniform4f(uPatternColor_, mat.patternColor.r, mat.patternColor.g, mat.patternColor.b, mat.patternColor.a);
    glUniform1f(uPatternScale_, std::max(mat.patternScale, 1e-3f));
    glUniform1f(uContactFade_, in.depthTexture ? std::max(mat.contactFade, 0.0f) : 0.0f);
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
