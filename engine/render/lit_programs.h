#pragma once
// The lit pass's GL programs: one per set of features a draw uses (light, texture, pattern,
// shadow, point lights, contact fade), each compiled from the same source with only its own
// features switched on. A software rasteriser (and a phone's GPU) runs every branch of a shader
// whose flags are uniforms, so a plain unlit sky would pay for the sun's shadow taps; here it
// pays for its texture alone. Programs are built on first use and kept.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace engine {

struct LitFeatures {
  bool lit = true;
  bool textured = false;
  bool shadow = false;    // the sun's shadow map (lit draws only)
  bool points = false;    // point lights (lit draws only)
  bool contact = false;   // contactFade with the camera's depth texture
  SurfacePattern pattern = SurfacePattern::None;

  int index() const;
  static constexpr int kCount = 96;
};

struct LitProgram {
  explicit LitProgram(const LitFeatures& features);

  ShaderProgram program;
  GLint uViewProj, uColor, uTex, uToLight, uLightColor, uSky, uGround;
  GLint uPointCount, uPointPos, uPointColor;
  GLint uShadowMap, uLightViewProj, uShadowStrength, uShadowOffset, uShadowTexel, uShadowRect;
  GLint uPatternColor, uPatternScale;
  GLint uContactFade, uDepthTex, uViewport, uDepthParams;
  // The frame whose shared uniforms (camera, lights, shadow) this program holds.
  std::uint64_t frame = 0;
};

class LitPrograms {
 public:
  // Builds the program on first use; throws ShaderError when it does not build.
  LitProgram& get(const LitFeatures& features);

 private:
  std::array<std::unique_ptr<LitProgram>, LitFeatures::kCount> programs_;
};

}  // namespace engine
