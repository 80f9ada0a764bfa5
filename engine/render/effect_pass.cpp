/*
 * Draws a render list's particles as one instanced triangle strip. The constructor sets up a
 * vertex array with a shared four-corner buffer and two per-instance attributes; each draw
 * flattens the particles into data_, uploads them and points those attributes at the result. No
 * blend or depth state is set here, so whatever the caller left in force applies.
 */
#include "engine/render/effect_pass.h"

#include <algorithm>
#include <cmath>


namespace engine {

namespace {

// Corners run from -1 to 1, so halving the size makes the quad's edge equal to it: size 2 reaches
// 1 unit each way from the centre.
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

// Distance 1 touches the middle of the quad's edges. Alpha is full up to 0.6, half at 0.8 and zero
// at 1.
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

EffectPass::EffectPass() : particle_("particle", kParticleVertex, kParticleFragment) {
  uParticleViewProj_ = particle_.uniform("uViewProj");
  uParticleRight_ = particle_.uniform("uRight");
  uParticleUp_ = particle_.uniform("uUp");

  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a triangle strip
  glGenBuffers(1, &corners_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glGenBuffers(1, &instances_);
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(1);
  // Divisor 1 steps this attribute once per particle, while the corners step per vertex.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

EffectPass::~EffectPass() {
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &corners_);
  glDeleteBuffers(1, &instances_);
}

void EffectPass::upload(const std::vector<float>& data) {
  std::size_t bytes = data.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Growth at least doubles: 100 particles take 3200 bytes, and 110 then raise the capacity to
  // 6400, not 3520.
  if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
  // Asking for new storage each time lets the driver keep the old contents for pending draws
  // instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

void EffectPass::drawParticles(const RenderList& list, const Mat4& viewProj, RenderStats& stats) {
  const auto& ps = list.particles();
  if (ps.empty()) return;
  data_.clear();
  for (const Particle& p : ps)
    data_.insert(data_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
  upload(data_);
  // A rotation of other than unit length could stretch the quad's axes and so the particles.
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
