#pragma once
// Camera-facing particles: soft discs, drawn blended over the opaque scene in one instanced call.
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/render_list.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader.h"

namespace engine {

class EffectPass {
 public:
  EffectPass();
  ~EffectPass();
  EffectPass(const EffectPass&) = delete;
  EffectPass& operator=(const EffectPass&) = delete;

  void drawParticles(const RenderList& list, const Mat4& viewProj, RenderStats& stats);

 private:
  void upload(const std::vector<float>& data);

  ShaderProgram particle_;
  GLint uParticleViewProj_, uParticleRight_, uParticleUp_;
  GLuint corners_ = 0, instances_ = 0, particleVao_ = 0;
  std::size_t capacity_ = 0;  // bytes
  std::vector<float> data_;
};

}  // namespace engine
