#pragma once
// Where the sun's shadow map looks: an orthographic view along the light that covers what the
// camera sees out to the shadow distance (where anything lit lies), reaching back towards the
// sun far enough to take in every caster.
#include "engine/math/mat4.h"
#include "engine/render/depth_target.h"
#include "engine/render/render_list.h"

namespace engine {

class MeshPass;

struct SunShadowView {
  Mat4 viewProj;
  float texelWorld = 0;  // world size of one texel
  // Where the casters' bounds fall in the map, grown by twice the reach of the lit pass's
  // filtered taps: the texels to clear and draw. A lookup within one reach of the casters' texels
  // reads only texels inside; one further out is lit.
  TexelRect drawn;
  static constexpr int kTapReach = 2;
  bool valid = false;    // false: nothing to shadow (no casters or receivers in view)
};

SunShadowView fitSunShadow(const RenderList& list, float aspect, const MeshPass& meshes);

}  // namespace engine
