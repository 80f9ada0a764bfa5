#include "engine/render/effect_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_pass.h"

namespace engine {

namespace {

const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;  // centre x, centre z, radius, alpha
uniform mat4 uViewProj;
uniform float uGround;
out vec2 vCorner;
out float vAlpha;
void main() {
  vCorner = aCorner;
  vAlpha = aBlob.w;
  vec3 p = vec3(aBlob.x + aCorner.x * aBlob.z, uGround, aBlob.y + aCorner.y * aBlob.z);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in float vAlpha;
uniform float uStrength;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = uStrength * vAlpha * (1.0 - smoothstep(0.35, 1.0, d));
  fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;  // position, size
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vec3 p = aCentre.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (aCentre.w * 0.5);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  if (d > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.6, 1.0, d)));
}
)";

}  // namespace

EffectPass::EffectPass()
    : shadow_("blob shadow", kShadowVertex, kShadowFragment), particle_("particle", kParticleVertex, kParticleFragment) {
  uShadowViewProj_ = shadow_.uniform("uViewProj");
  uShadowGround_ = shadow_.uniform("uGround");
  uShadowStrength_ = shadow_.uniform("uStrength");
  uParticleViewProj_ = particle_.uniform("uViewProj");
  uParticleRight_ = particle_.uniform("uRight");
  uParticleUp_ = particle_.uniform("uUp");

  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a triangle strip
  glGenBuffers(1, &corners_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glGenBuffers(1, &instances_);
  glGenVertexArrays(1, &shadowVao_);
  glGenVertexArrays(1, &particleVao_);
  for (GLuint vao : {shadowVao_, particleVao_}) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
  }
  glBindVertexArray(particleVao_);
  glEnableVertexAttribArray(2);
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

EffectPass::~EffectPass() {
  glDeleteVertexArrays(1, &shadowVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &corners_);
  glDeleteBuffers(1, &instances_);
}

void EffectPass::upload(const std::vector<float>& data) {
  std::size_t bytes = data.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

void EffectPass::drawShadows(const RenderList& list, const MeshPass& meshes, const Mat4& viewProj, RenderStats& stats) {
  const BlobShadows& s = list.shadows;
  data_.clear();
  for (const MeshInstance& inst : list.meshes()) {
    Vec3 lo, hi;
    if (!inst.castsShadow || !inst.material || !meshes.bounds(inst.mesh, lo, hi)) continue;
    // World-space box around the mesh's local bounds.
    const Mat4& w = inst.world;
    Vec3 c = w.transformPoint((lo + hi) * 0.5f);
    Vec3 e = (hi - lo) * 0.5f;
    float ex = 0, ey = 0, ez = 0;
    for (int k = 0; k < 3; ++k) {
      ex += std::fabs(w.m[k][0]) * e[k];
      ey += std::fabs(w.m[k][1]) * e[k];
      ez += std::fabs(w.m[k][2]) * e[k];
    }
    if (c.y + ey < s.groundY) continue;  // wholly below the ground
    float height = c.y - ey - s.groundY;
    float fade = s.fadeHeight > 0 ? 1.0f - std::max(height, 0.0f) / s.fadeHeight : 1.0f;
    if (fade <= 0) continue;
    float radius = std::max(ex, ez) * s.radiusScale;
    data_.insert(data_.end(), {c.x, c.z, radius, fade});
  }
  if (data_.empty()) return;
  upload(data_);
  glUseProgram(shadow_.id());
  glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, viewProj.data());
  // Lifted a hair above the ground so the ground plane does not hide the blob.
  glUniform1f(uShadowGround_, s.groundY + 0.005f);
  glUniform1f(uShadowStrength_, s.strength);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  GLsizei count = static_cast<GLsizei>(data_.size() / 4);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  glBindVertexArray(0);
  stats.drawCalls += 1;
  stats.triangles += 2 * count;
}

void EffectPass::drawParticles(const RenderList& list, const Mat4& viewProj, RenderStats& stats) {
  const auto& ps = list.particles();
  if (ps.empty()) return;
  data_.clear();
  for (const Particle& p : ps)
    data_.insert(data_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
  upload(data_);
  Quat q = list.camera.rotation.normalized();
  Vec3 right = q * Vec3::right(), up = q * Vec3::up();
  glUseProgram(particle_.id());
  glUniformMatrix4fv(uParticleViewProj_, 1, GL_FALSE, viewProj.data());
  glUniform3f(uParticleRight_, right.x, right.y, right.z);
  glUniform3f(uParticleUp_, up.x, up.y, up.z);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  GLsizei count = static_cast<GLsizei>(ps.size());
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  glBindVertexArray(0);
  stats.drawCalls += 1;
  stats.triangles += 2 * count;
}

}  // namespace engine
