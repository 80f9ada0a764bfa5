#pragma once
// A short flash: drives its light's intensity from a curve, cycle after cycle, and takes its
// parent object away 0.3 s after each activation. Put it in a holder made for one flash (a
// level's opening flash, a break), never inside pooled effects, which must outlive their use.
#include "engine/math/animation_curve.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"

namespace game {

class LightBehaviorAuto : public engine::Component {
 public:
  engine::AnimationCurve LightCurve;  // no keys: absent, the light is left as it is
  float GraphScaleX = 0;              // cycle length, seconds
  float GraphScaleY = 0;              // divides the curve's value

  void onEnable() override;
  void start() override;
  void update() override;
  void onFieldsLoaded() override { LightCurve.sortKeys(); }

  // The delayed end of the flash.
  void DestroyParent();

  template <typename V>
  void fields(V& v) {
    v("LightCurve", LightCurve);
    v("GraphScaleX", GraphScaleX);
    v("GraphScaleY", GraphScaleY);
  }

 private:
  float startTime = 0;
  engine::Ref<engine::Light> lightSource;
  bool warned_ = false;
};

}  // namespace game
