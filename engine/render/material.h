#pragma once
// What a surface looks like, as plain data. The renderer batches instances that share both a
// mesh and the same Material object, so share one object between look-alike instances.
#include <memory>

#include "engine/content/texture.h"
#include "engine/math/rect.h"

namespace engine {

struct Material {
  Color color;                              // multiplies the texture
  std::shared_ptr<const Texture> texture;   // optional
  bool lit = true;                          // false: colour as is, no light or ambient
};

}  // namespace engine
