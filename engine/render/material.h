#pragma once
// What a surface looks like, as plain data. The renderer batches instances that share both a
// mesh and the same Material object, so share one object between look-alike instances.
#include <cstdint>
#include <memory>

#include "engine/content/texture.h"
#include "engine/math/rect.h"

namespace engine {

// A procedural pattern laid over a surface in world x-z (floors, mats): lines or squares.
enum class SurfacePattern : std::uint8_t { None, Grid, Checker };

struct Material {
  Color color;                              // multiplies the texture
  std::shared_ptr<const Texture> texture;   // optional
  bool lit = true;                          // false: colour as is, no light or ambient
  SurfacePattern pattern = SurfacePattern::None;
  Color patternColor{0, 0, 0, 0.25f};       // blended over the colour by its alpha
  float patternScale = 1;                   // metres per cell
  // Metres. Where another object meets the surface, within this distance on screen and in
  // depth, the pattern and texture fade out to the plain colour. It reads the camera's depth
  // texture (RenderList::depthTexture) and does nothing without it; surfaces with a fade are
  // left out of that texture, so they never fade against themselves.
  float contactFade = 0;
};

}  // namespace engine
