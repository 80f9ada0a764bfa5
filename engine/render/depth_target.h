#pragma once
// A framebuffer with only a depth texture: what the sun's shadow map and the camera's depth
// texture are drawn into. The texture is (re)made at the size asked for.
#include "engine/render/gl.h"

namespace engine {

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
  GLuint texture() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  bool compare_;
  GLuint framebuffer_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
