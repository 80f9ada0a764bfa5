#pragma once
// A framebuffer with only a depth texture: what the sun's shadow map and the camera's depth
// texture are drawn into. The texture is (re)made at the size asked for.
#include "engine/render/gl.h"

namespace engine {

// Texels of a target, [x0, x1) x [y0, y1).
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

class DepthTarget {
 public:
  // compare: sampled as a shadow map (sampler2DShadow, filtered comparisons); otherwise the
  // depth is read as a plain value (sampler2D).
  explicit DepthTarget(bool compare) : compare_(compare) {}
  ~DepthTarget();
  DepthTarget(const DepthTarget&) = delete;
  DepthTarget& operator=(const DepthTarget&) = delete;

  // Binds the framebuffer (made or resized as needed), sets the viewport over all of it and
  // clears the depth to the far plane.
  void begin(int width, int height);
  // The same, but clears and draws only within `only` (a scissor that stays on): the texels
  // outside keep what earlier frames left there.
  void begin(int width, int height, const TexelRect& only);
  GLuint texture() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void begin(int width, int height, const TexelRect* only);
  bool compare_;
  GLuint framebuffer_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
